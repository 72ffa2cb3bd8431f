#pragma once
// The commands of vorel-host, each run against a freshly loaded plug-in file.
#include "command_line/options.hpp"
#include "vorel/tools/outcome.hpp"

namespace host {

tools::Status run_command(const Options& options);

}  // namespace host
