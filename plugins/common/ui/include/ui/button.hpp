#pragma once
// Framed text widgets drawn with the theme's look per state. Labels follow
// ImGui's convention: text after "##" only makes the id unique. Each returns
// true when clicked (released on it, or activated from the keyboard).
#include <imgui.h>

#include "ui/fonts.hpp"

namespace ui {

inline constexpr ImU32 THEME_TEXT = 0;  // the theme's text colour

// The text plus the button padding on every side.
ImVec2 framed_size(const char* label, TextStyle style);

// `size` 0 fits the text.
bool button(const char* label, TextStyle style, ImU32 text_colour = THEME_TEXT, ImVec2 size = {});

// Framed only while selected, hovered or pressed; `size` 0 fits the text.
bool selectable_label(const char* label, bool selected, TextStyle style, ImVec2 size = {});

ImVec2 checkbox_size(const char* label, TextStyle style);
bool checkbox(const char* label, bool& value, TextStyle style);

// True while the last item holds keyboard focus reached from the keyboard.
bool item_keyboard_focused();

}  // namespace ui
