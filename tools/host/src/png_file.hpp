#pragma once
// Screenshots as PNG files.
#include <string>

#include "gui_window.hpp"
#include "outcome.hpp"

namespace host {

Status write_png(const std::string& path, const Image& image);

}  // namespace host
