#include <windows.h>
#include <shellapi.h>

#include "text_win32.hpp"
#include "vorel/tools/console.hpp"

namespace tools {

// argv is in the ANSI code page; the wide command line carries every path exactly.
std::vector<std::string> command_line(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(narrow(wide[i]));
    LocalFree(wide);
    return arguments;
}

bool stderr_is_terminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace tools
