/*
 * Framed text buttons, selectable labels and checkboxes, all built on add_clickable. That helper
 * reserves the item's layout space, registers the item with ImGui and runs ImGui's button
 * behaviour. Each widget then paints its frame with widget_look for the resulting state and its
 * text from the font of its TextStyle. An item that is skipped or clipped still takes its space,
 * but it paints nothing and reports no click.
 */
#include "ui/button.hpp"

#include <imgui_internal.h>

#include "ui/theme.hpp"

namespace ui {
namespace {

constexpr float k_check_box = 14.0f;   // side of the checkbox's square
constexpr float k_check_inner = 8.0f;  // side of the square the check mark spans

struct Clickable {
    ImRect rect;
    bool clicked = false;
    bool hovered = false;
    bool held = false;
    bool visible = false;

    // Held outranks hovered, so a pressed item that the mouse has left still shows as active.
    WidgetState state() const {
        if (held) return WidgetState::Active;
        if (hovered) return WidgetState::Hovered;
        return WidgetState::Inactive;
    }
};

const char* label_end(const char* label) { return ImGui::FindRenderedTextEnd(label); }

// Claims an item of `size` at the cursor and runs ImGui's button behaviour on it.
Clickable add_clickable(const char* label, ImVec2 size) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    Clickable c;
    c.rect = ImRect(window->DC.CursorPos, window->DC.CursorPos + size);
    // The space is reserved before the skip and clip checks, so layout advances the same whether
    // or not the item is drawn.
    ImGui::ItemSize(size);
    if (window->SkipItems) return c;
    const ImGuiID id = window->GetID(label);
    // Fails for an item outside the clip rect; visible stays false and the widget returns at once.
    if (!ImGui::ItemAdd(c.rect, id)) return c;
    c.visible = true;
    // Returns true on release over the item or on keyboard activation, and fills in hover and hold
    // for the frame's look.
    c.clicked = ImGui::ButtonBehavior(c.rect, id, &c.hovered, &c.held);
    return c;
}

void paint_frame(ImDrawList& painter, const ImRect& rect, ImU32 fill, const WidgetLook& look) {
    painter.AddRectFilled(rect.Min, rect.Max, fill, look.rounding);
    painter.AddRect(rect.Min, rect.Max, look.border, look.rounding, 0, 1.0f);
}

// THEME_TEXT is 0, so passing 0 selects the style's text colour instead of transparent black.
ImU32 text_colour_or_theme(ImU32 colour) { return colour == THEME_TEXT ? ImGui::GetColorU32(ImGuiCol_Text) : colour; }

void paint_centred_text(ImDrawList& painter, const ImRect& rect, const char* label, TextStyle style, ImU32 colour) {
    const char* end = label_end(label);
    const ImVec2 size = text_size(label, end, style);
    // Centres only the visible part of the label, since text after "##" is excluded by label_end.
    const ImVec2 at{rect.GetCenter().x - size.x * 0.5f, rect.GetCenter().y - size.y * 0.5f};
    ImFont* f = font(style);
    painter.AddText(f, drawn_size(*f), at, text_colour_or_theme(colour), label, end);
}

}  // namespace

ImVec2 framed_size(const char* label, TextStyle style) {
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const ImVec2 text = text_size(label, label_end(label), style);
    return {text.x + 2.0f * padding.x, text.y + 2.0f * padding.y};
}

bool button(const char* label, TextStyle style, ImU32 text_colour, ImVec2 size) {
    // If either dimension is zero or negative, the whole size is replaced, so a fixed width cannot
    // be combined with a fitted height.
    if (size.x <= 0.0f || size.y <= 0.0f) size = framed_size(label, style);
    const Clickable c = add_clickable(label, size);
    if (!c.visible) return false;
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    const WidgetLook look = widget_look(c.state());
    paint_frame(painter, c.rect, look.fill, look);
    paint_centred_text(painter, c.rect, label, style, text_colour);
    return c.clicked;
}

bool selectable_label(const char* label, bool selected, TextStyle style, ImVec2 size) {
    if (size.x <= 0.0f || size.y <= 0.0f) size = framed_size(label, style);
    const Clickable c = add_clickable(label, size);
    if (!c.visible) return false;
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    const WidgetLook look = widget_look(c.state());
    // At rest an unselected label is bare text. A selected one always gets SELECTION_FILL, with
    // its border still taken from the interaction state.
    if (selected || c.hovered || c.held || item_keyboard_focused()) {
        paint_frame(painter, c.rect, selected ? SELECTION_FILL : look.fill, look);
    }
    paint_centred_text(painter, c.rect, label, style, selected ? SELECTION_STROKE : THEME_TEXT);
    return c.clicked;
}

ImVec2 checkbox_size(const char* label, TextStyle style) {
    const ImGuiStyle& s = ImGui::GetStyle();
    const ImVec2 text = text_size(label, label_end(label), style);
    // The width runs: left padding, box, gap, text, right padding. The height is whichever is
    // taller, the padded text or the 14 px box.
    return {s.FramePadding.x + k_check_box + s.ItemInnerSpacing.x + text.x + s.FramePadding.x,
            ImMax(text.y + 2.0f * s.FramePadding.y, k_check_box)};
}

bool checkbox(const char* label, bool& value, TextStyle style) {
    const Clickable c = add_clickable(label, checkbox_size(label, style));
    if (!c.visible) return false;
    // Toggled before painting, so the mark already reflects this frame's click.
    if (c.clicked) value = !value;

    ImDrawList& painter = *ImGui::GetWindowDrawList();
    const WidgetLook look = widget_look(c.state());
    // The box sits at the item's left edge, centred vertically on the row; the text is offset by
    // padding plus the box plus the inner spacing.
    const ImVec2 centre{c.rect.Min.x + k_check_box * 0.5f, c.rect.GetCenter().y};
    const ImVec2 half{k_check_box * 0.5f, k_check_box * 0.5f};
    paint_frame(painter, ImRect(centre - half, centre + half), look.fill, look);
    if (value) {
        const float h = k_check_inner * 0.5f;
        // A tick spanning 8 px: from the left middle down to the bottom centre, then up to the top
        // right.
        const ImVec2 mark[] = {{centre.x - h, centre.y}, {centre.x, centre.y + h}, {centre.x + h, centre.y - h}};
        painter.AddPolyline(mark, 3, ImGui::GetColorU32(ImGuiCol_CheckMark), 0, 1.0f);
    }
    const ImGuiStyle& s = ImGui::GetStyle();
    const char* end = label_end(label);
    const ImVec2 text = text_size(label, end, style);
    const ImVec2 at{c.rect.Min.x + s.FramePadding.x + k_check_box + s.ItemInnerSpacing.x,
                    c.rect.GetCenter().y - text.y * 0.5f};
    ImFont* f = font(style);
    painter.AddText(f, drawn_size(*f), at, ImGui::GetColorU32(ImGuiCol_Text), label, end);
    return c.clicked;
}

// ImGui disables the nav highlight when the mouse is used, so this is true only for focus reached
// by keyboard navigation.
bool item_keyboard_focused() { return ImGui::IsItemFocused() && !GImGui->NavDisableHighlight; }

}  // namespace ui
