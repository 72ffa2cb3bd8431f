#pragma once
// The editor's look, set on top of Dear ImGui's dark style, and the frame of
// the hand-drawn widgets in each interaction state.
#include <imgui.h>

#include "ui/palette.hpp"

namespace ui {

inline constexpr ImU32 SELECTION_FILL = rgb(0x6E062E);  // selected labels, selected text
inline constexpr ImU32 SELECTION_STROKE = ACCENT;       // the text of selected labels

enum class WidgetState { NonInteractive, Inactive, Hovered, Active, Open };

// Fill, 1 px border and corner radius of a widget's frame.
struct WidgetLook {
    ImU32 fill;
    ImU32 border;
    float rounding;
};

WidgetLook widget_look(WidgetState state);

// The state of the last item: pressed beats hovered beats resting.
WidgetState last_item_state();

// Every style colour and variable the editor changes; run once per window.
void apply_theme(ImGuiStyle& style);

}  // namespace ui
