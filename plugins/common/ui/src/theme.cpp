#include "ui/theme.hpp"

namespace ui {
namespace {

// How each setting of the editor's palette maps onto Dear ImGui:
//
//   palette setting                     ImGui
//   ---------------------------------   -----------------------------------------------------
//   panel fill BG_BOTTOM                ImGuiCol_WindowBg (the editor's one full-size window)
//   window fill CARD_BOTTOM             ImGuiCol_PopupBg (popups and tooltips are the
//   window outline 1 px LINE              floating windows); ImGuiCol_Border, PopupBorderSize 1
//   faint background CARD_BOTTOM        ImGuiCol_TableRowBgAlt
//   extreme background WELL             ImGuiCol_ScrollbarBg; the value field's fill while a
//                                         number is typed into it (Knob)
//   text colour INK                     ImGuiCol_Text (every text without its own colour)
//   selection background #6E062E        ImGuiCol_Header and ImGuiCol_TextSelectedBg; the
//                                         fill of selected labels (selectable_label)
//   selection outline 1 px ACCENT       the text of selected labels (selectable_label);
//                                         ImGuiCol_NavHighlight; the value field's border
//                                         while a number is typed into it
//   hyperlink colour ACCENT             no hyperlink widget exists in ImGui 1.86
//   slider trailing fill on             ImGui sliders have none, and the editor uses none
//   non-interactive widgets             WidgetState::NonInteractive; ImGuiCol_Separator (LINE)
//   inactive widgets                    WidgetState::Inactive; ImGuiCol_FrameBg, ImGuiCol_Button
//   hovered widgets                     WidgetState::Hovered; ImGuiCol_FrameBgHovered,
//                                         ImGuiCol_ButtonHovered, ImGuiCol_HeaderHovered
//   pressed (active) widgets            WidgetState::Active; ImGuiCol_FrameBgActive,
//                                         ImGuiCol_ButtonActive, ImGuiCol_HeaderActive
//   open widgets                        WidgetState::Open (no menu or combo box uses it here)
//   widget corner radius 3              FrameRounding, and every hand-drawn widget frame
//   widget text stroke INK              ImGuiCol_Text, ImGuiCol_CheckMark
//   spacing between items 10 x 8        ItemSpacing
//   button padding 12 x 6               FramePadding (buttons, selectable labels, value fields)
//   body and button text 16 px          io.FontDefault = "regular" at 16 px (fonts.cpp)
//
// ImGui draws one border colour for every state, so the frames of buttons,
// labels and value fields are drawn by our widgets with widget_look() and
// FrameBorderSize stays 0.

constexpr float k_rounding = 3.0f;
const ImVec2 k_item_spacing{10.0f, 8.0f};
const ImVec2 k_button_padding{12.0f, 6.0f};
constexpr ImU32 k_raised_fill = rgb(0x23262B);
constexpr ImU32 k_hovered_fill = rgb(0x2D3036);
constexpr ImU32 k_hovered_border = rgb(0x4E525A);
constexpr ImU32 k_active_fill = rgb(0x3A1222);

ImVec4 colour(ImU32 packed) { return ImGui::ColorConvertU32ToFloat4(packed); }

}  // namespace

WidgetLook widget_look(WidgetState state) {
    switch (state) {
        case WidgetState::NonInteractive: return {CARD_BOTTOM, LINE, k_rounding};
        case WidgetState::Inactive: return {k_raised_fill, LINE, k_rounding};
        case WidgetState::Hovered: return {k_hovered_fill, k_hovered_border, k_rounding};
        case WidgetState::Active: return {k_active_fill, ACCENT, k_rounding};
        case WidgetState::Open: return {k_raised_fill, LINE, k_rounding};
    }
    return {k_raised_fill, LINE, k_rounding};
}

WidgetState last_item_state() {
    if (ImGui::IsItemActive()) return WidgetState::Active;
    if (ImGui::IsItemHovered()) return WidgetState::Hovered;
    return WidgetState::Inactive;
}

void apply_theme(ImGuiStyle& style) {
    ImGui::StyleColorsDark(&style);
    ImVec4* c = style.Colors;
    c[ImGuiCol_WindowBg] = colour(BG_BOTTOM);
    c[ImGuiCol_PopupBg] = colour(CARD_BOTTOM);
    c[ImGuiCol_Border] = colour(LINE);
    c[ImGuiCol_TableRowBgAlt] = colour(CARD_BOTTOM);
    c[ImGuiCol_ScrollbarBg] = colour(WELL);
    c[ImGuiCol_Text] = colour(INK);
    c[ImGuiCol_CheckMark] = colour(INK);
    c[ImGuiCol_Header] = colour(SELECTION_FILL);
    c[ImGuiCol_TextSelectedBg] = colour(SELECTION_FILL);
    c[ImGuiCol_NavHighlight] = colour(ACCENT);
    c[ImGuiCol_Separator] = colour(LINE);
    c[ImGuiCol_FrameBg] = colour(k_raised_fill);
    c[ImGuiCol_Button] = colour(k_raised_fill);
    c[ImGuiCol_FrameBgHovered] = colour(k_hovered_fill);
    c[ImGuiCol_ButtonHovered] = colour(k_hovered_fill);
    c[ImGuiCol_HeaderHovered] = colour(k_hovered_fill);
    c[ImGuiCol_FrameBgActive] = colour(k_active_fill);
    c[ImGuiCol_ButtonActive] = colour(k_active_fill);
    c[ImGuiCol_HeaderActive] = colour(k_active_fill);

    style.PopupBorderSize = 1.0f;
    style.FrameBorderSize = 0.0f;
    style.FrameRounding = k_rounding;
    style.ItemSpacing = k_item_spacing;
    style.FramePadding = k_button_padding;
}

}  // namespace ui
