#pragma once
// The grip in the bottom-right corner that resizes the window.
#include <optional>

#include <imgui.h>

#include "ui/frame_client.hpp"

namespace vorel {

inline constexpr ui::LogicalSize k_min_window_size{960, 610};

// Placed at the bottom-right of the panel's contents; while it is dragged,
// the size asked for: pointer - contents' top-left + half the grip, at least
// the minimum, rounded to whole pixels.
std::optional<ui::LogicalSize> resize_grip(ImVec2 contents_min, ImVec2 contents_max);

}  // namespace vorel
