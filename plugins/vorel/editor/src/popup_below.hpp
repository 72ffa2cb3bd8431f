#pragma once
// A popup that opens below the button that opens it: its left edge at the
// button's, moved left only as far as it takes to keep the popup (as wide as
// it was last shown) inside the window.
#include <cfloat>
#include <cmath>

#include <imgui.h>

namespace vorel::editor {

class PopupBelow {
public:
    // Before BeginPopup, in the button's window: places the next popup below
    // [button_min, button_max], at least `min_width` wide. `name` keys the
    // width kept between frames.
    PopupBelow(const char* name, ImVec2 button_min, ImVec2 button_max, float min_width)
        : storage_(*ImGui::GetStateStorage()), width_key_(ImGui::GetID(name)) {
        const float window_right = ImGui::GetIO().DisplaySize.x;
        const float left = std::fmax(0.0f, std::fmin(button_min.x, window_right - storage_.GetFloat(width_key_)));
        ImGui::SetNextWindowPos({left, button_max.y});
        ImGui::SetNextWindowSizeConstraints({min_width, 0.0f}, {FLT_MAX, FLT_MAX});
    }
    // Inside the open popup: keeps its width for the next placement.
    void keep_width() const { storage_.SetFloat(width_key_, ImGui::GetWindowWidth()); }

private:
    ImGuiStorage& storage_;  // the button's window's
    ImGuiID width_key_;
};

}  // namespace vorel::editor
