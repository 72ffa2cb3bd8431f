/*
 * Returns the arguments after the program name, and reports whether standard error is a terminal.
 */
#include <unistd.h>

#include "vorel/tools/console.hpp"

namespace tools {

std::vector<std::string> command_line(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool stderr_is_terminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace tools
