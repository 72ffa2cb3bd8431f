#pragma once
// Screenshots as PNG files.
#include <string>

#include "gui/gui_window.hpp"
#include "vorel/tools/outcome.hpp"

namespace host {

tools::Status write_png(const std::string& path, const Image& image);

}  // namespace host
