// vorel-host: loads a CLAP plug-in file the way a DAW does and lists it,
// renders WAV files through it, and saves and loads its state.
#include <cstdio>
#include <exception>
#include <string>

#include "command_line/commands.hpp"
#include "command_line/options.hpp"
#include "vorel/tools/console.hpp"

namespace {

// Every failure ends as exactly one line on stderr.
int report(std::string message) {
    for (char& c : message) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    std::fflush(stdout);
    std::fprintf(stderr, "vorel-host: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const tools::Outcome<host::Options> options = host::parse_options(tools::command_line(argc, argv));
        if (!options) return report(options.error());
        const tools::Status status = host::run_command(options.value());
        if (!status) return report(status.error());
        return 0;
    } catch (const std::exception& e) {
        return report(std::string("internal error: ") + e.what());
    } catch (...) {
        return report("internal error");
    }
}
