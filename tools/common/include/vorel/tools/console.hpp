#pragma once
// The process's console: its arguments as UTF-8 and whether stderr is a terminal.
#include <string>
#include <vector>

namespace tools {

// argv without the program name, as UTF-8 on every system.
std::vector<std::string> command_line(int argc, char** argv);

bool stderr_is_terminal();

}  // namespace tools
