#pragma once
// The grip in the bottom-right corner that resizes the window.
#include <optional>

#include <imgui.h>

#include "ui/frame_client.hpp"
#include "vorel/link/vorel_params.hpp"

namespace vorel::editor {

inline constexpr ui::LogicalSize k_min_window_size{link::k_min_editor_size.width, link::k_min_editor_size.height};

// Placed at the bottom-right of the panel's contents. While it is dragged,
// the window size that keeps the grip under the pointer: the pointer's
// distance from the window's top-left plus the grip centre's distance to the
// window's bottom-right corner; at least the minimum, in whole pixels.
std::optional<ui::LogicalSize> resize_grip(ImVec2 window_min, ImVec2 window_max, ImVec2 contents_max);

}  // namespace vorel::editor
