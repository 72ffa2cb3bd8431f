/*
 * Draws one-pixel lines in the separator colour, each centred in a Dummy that reserves the
 * spacing: horizontal across the available width, vertical over a given height.
 */
#include "ui/separator.hpp"

#include <imgui.h>

namespace ui {

void separator(float spacing) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::Dummy({width, spacing});
    const float y = at.y + spacing * 0.5f;
    ImGui::GetWindowDrawList()->AddLine({at.x, y}, {at.x + width, y}, ImGui::GetColorU32(ImGuiCol_Separator), 1.0f);
}

void vertical_separator(float spacing, float height) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy({spacing, height});
    const float x = at.x + spacing * 0.5f;
    ImGui::GetWindowDrawList()->AddLine({x, at.y}, {x, at.y + height}, ImGui::GetColorU32(ImGuiCol_Separator), 1.0f);
}

}  // namespace ui
