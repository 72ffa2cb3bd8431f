#pragma once
// Text as a laid-out item, and text painted at an anchor point.
#include <string_view>

#include <imgui.h>

#include "ui/fonts.hpp"

namespace ui {

// A line of text taking its place in the layout.
void label(std::string_view text, TextStyle style, ImU32 colour);

// The caption above a group of controls: 11 px, MUTED.
void section_title(std::string_view text);

// Shows `text` in a tooltip while the last item is hovered.
void tooltip(const char* text);

enum class Align { Start, Centre, End };

// Where the anchor point sits on the text's box, horizontally and vertically.
struct Anchor {
    Align x;
    Align y;
};

void paint_text(ImDrawList& painter, ImVec2 at, Anchor anchor, std::string_view text, TextStyle style, ImU32 colour);

}  // namespace ui
