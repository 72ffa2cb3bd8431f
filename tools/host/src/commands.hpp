#pragma once
// The commands of vorel-host, each run against a freshly loaded plug-in file.
#include "options.hpp"
#include "outcome.hpp"

namespace host {

Status run_command(const Options& options);

}  // namespace host
