/*
 * Cursor helpers over Dear ImGui: vertical space, horizontal centring, a temporary cap on the
 * current window's right edge, and a Row that places items of one height from both ends.
 * WidthLimit saves both right edges and restores them in its destructor, so it must end in the
 * same window. Row gets next or next_from_right before each item, then end once.
 */
#include "ui/layout.hpp"

#include <imgui_internal.h>

namespace ui {

void add_space(float px) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + px); }

void centre_next(float width) {
    // An item wider than the region gives negative free space and leaves the cursor where it is.
    const float free = ImGui::GetContentRegionAvail().x - width;
    if (free > 0.0f) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + free * 0.5f);
}

WidthLimit::WidthLimit(float width) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    saved_content_max_ = window->ContentRegionRect.Max.x;
    saved_work_max_ = window->WorkRect.Max.x;
    const float right = window->DC.CursorPos.x + width;
    window->ContentRegionRect.Max.x = right;
    window->WorkRect.Max.x = right;
}

WidthLimit::~WidthLimit() {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    window->ContentRegionRect.Max.x = saved_content_max_;
    window->WorkRect.Max.x = saved_work_max_;
}

Row::Row(float height)
    : origin_(ImGui::GetCursorScreenPos()),
      width_(ImGui::GetContentRegionAvail().x),
      height_(height),
      left_(origin_.x),
      right_(origin_.x + width_) {}

void Row::next(ImVec2 size) {
    if (!left_empty_) left_ += ImGui::GetStyle().ItemSpacing.x;
    // Items are centred vertically: a 20 px item in a 32 px row starts 6 px below the origin.
    ImGui::SetCursorScreenPos({left_, origin_.y + (height_ - size.y) * 0.5f});
    left_ += size.x;
    left_empty_ = false;
}

void Row::next_from_right(ImVec2 size) {
    if (!right_empty_) right_ -= ImGui::GetStyle().ItemSpacing.x;
    right_ -= size.x;
    ImGui::SetCursorScreenPos({right_, origin_.y + (height_ - size.y) * 0.5f});
    right_empty_ = false;
}

void Row::space(float px) { left_ += px; }

void Row::end() {
    // A row without right-hand items claims only what its items use, so that
    // it never widens a window that sizes itself to its contents.
    const float used = right_empty_ ? left_ - origin_.x : width_;
    ImGui::SetCursorScreenPos(origin_);
    ImGui::Dummy({used, height_});
}

}  // namespace ui
