/*
 * Text helpers that push a style's font and a colour around ImGui text, show wrapping tooltips for
 * the hovered item, and paint text at an anchor point straight into a draw list.
 */
#include "ui/text.hpp"

#include "ui/palette.hpp"

namespace ui {
namespace {

constexpr TextStyle k_section_title = regular(11.0f);
constexpr float k_tooltip_width = 600.0f;  // longer descriptions wrap

// How far the text moves back from the anchor: for a 40 px wide text, Centre moves it 20 px, End
// 40 px.
float offset(Align align, float extent) {
    switch (align) {
        case Align::Start: return 0.0f;
        case Align::Centre: return extent * 0.5f;
        case Align::End: return extent;
    }
    return 0.0f;
}

}  // namespace

void label(std::string_view text, TextStyle style, ImU32 colour) {
    ImGui::PushFont(font(style));
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

void section_title(std::string_view text) { label(text, k_section_title, MUTED); }

void tooltip(const char* text) {
    if (!ImGui::IsItemHovered()) return;
    ImGui::BeginTooltip();
    // The wrap position is a window-local x, so tooltip lines break at 600 px.
    ImGui::PushTextWrapPos(k_tooltip_width);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

void paint_text(ImDrawList& painter, ImVec2 at, Anchor anchor, std::string_view text, TextStyle style, ImU32 colour) {
    const char* end = text.data() + text.size();
    const ImVec2 size = text_size(text.data(), end, style);
    const ImVec2 top_left{at.x - offset(anchor.x, size.x), at.y - offset(anchor.y, size.y)};
    ImFont* f = font(style);
    painter.AddText(f, drawn_size(*f), top_left, colour, text.data(), end);
}

}  // namespace ui
