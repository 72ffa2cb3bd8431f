#include "undo_buttons.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include <imgui_internal.h>

#include "editor_style.hpp"
#include "ui/button.hpp"
#include "ui/palette.hpp"
#include "ui/text.hpp"

namespace vorel::editor {
namespace {

constexpr float k_button_width = 18.0f;
constexpr float k_button_gap = 2.0f;  // the pair is one item of the row, 38 px wide

// The arrow's shape, pointing left (mirrored for redo): a half circle on the
// right, open to the left, its upper end running into the arrow head.
constexpr float k_bend_radius = 4.0f;
constexpr float k_bend_offset = 1.5f;  // the half circle's centre right of the button's centre
constexpr float k_tip_offset = 6.0f;   // the tip left of the button's centre
constexpr float k_head_length = 3.5f;
constexpr float k_head_half_width = 3.0f;
constexpr float k_tail_length = 3.0f;  // the lower end runs on left of the half circle
constexpr float k_stroke = 1.5f;
constexpr int k_bend_points = 13;

struct HistoryButton {
    const char* id;
    const char* name;
    float mirror;  // 1: the arrow as drawn, pointing left (undo); -1: mirrored (redo)
    EditHistory::Move move;
};

constexpr HistoryButton k_buttons[] = {
    {"undo", "Undo", 1.0f, EditHistory::Move::Undo},
    {"redo", "Redo", -1.0f, EditHistory::Move::Redo},
};

void paint_arrow(ImDrawList& painter, ImVec2 centre, float mirror, ImU32 colour) {
    const auto x = [&](float offset) { return centre.x + mirror * offset; };
    const float top = centre.y - k_bend_radius;
    const float bottom = centre.y + k_bend_radius;
    std::array<ImVec2, k_bend_points + 2> line{};
    line.front() = {x(k_bend_offset - k_tail_length), bottom};
    for (int i = 0; i < k_bend_points; ++i) {
        const float angle = std::numbers::pi_v<float> * (0.5f - static_cast<float>(i) / (k_bend_points - 1));
        line[i + 1] = {x(k_bend_offset + k_bend_radius * std::cos(angle)), centre.y + k_bend_radius * std::sin(angle)};
    }
    line.back() = {x(-k_tip_offset + k_head_length), top};
    painter.AddPolyline(line.data(), static_cast<int>(line.size()), colour, 0, k_stroke);
    painter.AddTriangleFilled({x(-k_tip_offset), top}, {x(-k_tip_offset + k_head_length), top - k_head_half_width},
                              {x(-k_tip_offset + k_head_length), top + k_head_half_width}, colour);
}

}  // namespace

void undo_buttons(EditorFrame& frame, ui::Row& row) {
    EditHistory& history = frame.history;
    const ImVec2 size{k_button_width, ui::framed_size("MAIN", k_button_text).y};
    row.next({2.0f * k_button_width + k_button_gap, size.y});
    ImVec2 at = ImGui::GetCursorScreenPos();
    for (const HistoryButton& button : k_buttons) {
        const bool undo = button.move == EditHistory::Move::Undo;
        const bool enabled = undo ? history.can_undo() : history.can_redo();
        ImGui::SetCursorScreenPos(at);
        at.x += k_button_width + k_button_gap;
        ImGui::BeginDisabled(!enabled);
        if (ui::selectable_label((std::string("##") + button.id).c_str(), false, k_button_text, size)) {
            history.request(button.move);
        }
        ImGui::EndDisabled();
        frame.items.note_last_item(button.id);
        const ImRect rect{ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
        paint_arrow(*ImGui::GetWindowDrawList(), rect.GetCenter(), button.mirror, enabled ? ui::INK : ui::FAINT);
        const std::string what = undo ? history.undo_label() : history.redo_label();
        ui::tooltip((what.empty() ? std::string(button.name) : std::string(button.name) + ": " + what).c_str());
    }
}

}  // namespace vorel::editor
