/*
 * Draws a framed panel whose background must lie beneath contents that are laid out before its
 * size is known. The constructor splits the draw list so that the contents go into channel 1.
 * end() then paints the gradient and outline into channel 0 and merges the two channels. Two
 * nested groups hold the layout: the inner one starts inside the margin and is measured, and the
 * outer one becomes the whole card. The constructor and end() must be paired within the same
 * window.
 */
#include "ui/card.hpp"

#include <imgui_internal.h>

#include "ui/gradient.hpp"
#include "ui/palette.hpp"

namespace ui {
namespace {

constexpr float k_margin = 14.0f;
constexpr ImU32 k_highlight = IM_COL32(255, 255, 255, 16);

enum Channel { k_frame_channel = 0, k_contents_channel = 1 };

// Nothing is painted into a window that is hidden or fully transparent.
bool window_paints() { return !ImGui::GetCurrentWindow()->SkipItems && ImGui::GetStyle().Alpha > 0.0f; }

}  // namespace

Card::Card(CardSize size)
    : origin_(ImGui::GetCursorScreenPos()),
      outer_width_(size.content_width > 0.0f ? size.content_width + 2.0f * k_margin : ImGui::GetContentRegionAvail().x),
      min_outer_height_(size.min_content_height + 2.0f * k_margin),
      painting_(window_paints()) {
    if (painting_) {
        ImDrawList* painter = ImGui::GetWindowDrawList();
        // Only split when painting, because end() merges only under the same condition.
        splitter_.Split(painter, 2);
        splitter_.SetCurrentChannel(painter, k_contents_channel);
    }
    ImGui::BeginGroup();
    ImGui::SetCursorScreenPos({origin_.x + k_margin, origin_.y + k_margin});
    ImGui::BeginGroup();
    // Caps the contents' width at the card's inner width for as long as it lives.
    width_limit_.emplace(outer_width_ - 2.0f * k_margin);
}

void Card::end() {
    // Released before the group closes, so the content region is restored before the card's own
    // size is reported.
    width_limit_.reset();
    ImGui::EndGroup();
    const ImVec2 max{origin_.x + outer_width_,
                     ImMax(ImGui::GetItemRectMax().y + k_margin, origin_.y + min_outer_height_)};
    ImGui::SetCursorScreenPos(origin_);
    // Spans the full outer rectangle, so the outer group and the layout after it see the card as
    // one item of that size.
    ImGui::Dummy({max.x - origin_.x, max.y - origin_.y});
    ImGui::EndGroup();
    if (!painting_) return;

    ImDrawList* painter = ImGui::GetWindowDrawList();
    splitter_.SetCurrentChannel(painter, k_frame_channel);
    gradient_rect(*painter, origin_, max, CARD_TOP, CARD_BOTTOM);
    painter->AddRect(origin_, max, LINE, 0.0f, 0, 1.0f);
    splitter_.Merge(painter);
    // Drawn after the merge, so it lies above both the frame and the contents.
    painter->AddLine({origin_.x + 1.0f, origin_.y + 1.0f}, {max.x - 1.0f, origin_.y + 1.0f}, k_highlight, 1.0f);
}

}  // namespace ui
