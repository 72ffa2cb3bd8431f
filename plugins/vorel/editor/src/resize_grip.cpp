#include "resize_grip.hpp"

#include <cmath>
#include <cstdint>

#include <imgui_internal.h>

namespace vorel::editor {
namespace {

constexpr float k_grip_size = 12.0f;
constexpr float k_first_stroke = 2.0f;  // the diagonal strokes, from the corner outwards
constexpr float k_stroke_step = 4.0f;

// At least the minimum, rounded half away from zero.
uint32_t side(float wanted, uint32_t minimum) {
    const float rounded = std::round(std::fmax(wanted, static_cast<float>(minimum)));
    return rounded >= 4294967295.0f ? UINT32_MAX : static_cast<uint32_t>(rounded);
}

void paint_grip(ImDrawList& painter, ImVec2 corner) {
    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_Text);
    for (float w = k_first_stroke; w <= k_grip_size; w += k_stroke_step) {
        painter.AddLine({corner.x - w, corner.y}, {corner.x, corner.y - w}, colour, 1.0f);
    }
}

}  // namespace

std::optional<ui::LogicalSize> resize_grip(ImVec2 window_min, ImVec2 window_max, ImVec2 contents_max) {
    const ImVec2 grip{k_grip_size, k_grip_size};
    ImGui::SetCursorScreenPos(contents_max - grip);
    ImGui::InvisibleButton("resize", grip);
    paint_grip(*ImGui::GetWindowDrawList(), contents_max);
    if (!ImGui::IsItemActive() || !ImGui::IsMousePosValid()) return std::nullopt;
    // Grabbing the grip's centre without moving asks for the present size.
    const ImVec2 centre_to_corner = window_max - (contents_max - grip * 0.5f);
    const ImVec2 wanted = ImGui::GetIO().MousePos - window_min + centre_to_corner;
    return ui::LogicalSize{side(wanted.x, k_min_window_size.width), side(wanted.y, k_min_window_size.height)};
}

}  // namespace vorel::editor
