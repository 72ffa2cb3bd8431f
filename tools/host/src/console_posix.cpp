/*
 * Gives the arguments without the program name, and whether stderr is a terminal, on POSIX.
 */
#include <unistd.h>

#include "console.hpp"

namespace host {

std::vector<std::string> command_line(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool stderr_is_terminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace host
