#pragma once
// Vertical colour gradients painted as plain meshes.
#include <imgui.h>

namespace ui {

// Four vertices, two triangles: the top edge in one colour, the bottom in the other.
void gradient_rect(ImDrawList& painter, ImVec2 min, ImVec2 max, ImU32 top, ImU32 bottom);

// A triangle fan of 48 segments whose colour runs from top to bottom edge.
void gradient_disc(ImDrawList& painter, ImVec2 centre, float radius, ImU32 top, ImU32 bottom);

}  // namespace ui
