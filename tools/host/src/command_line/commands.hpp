#pragma once
// The commands of vorel-host, each run against a freshly loaded plug-in file.
#include "command_line/options.hpp"
#include "vorel/tools/host_context.hpp"
#include "vorel/tools/outcome.hpp"
#include "vorel/tools/plugin_file.hpp"

namespace host {

tools::Status run_command(const Options& options);

// "vorel-host info": everything a host learns about the plug-ins in a file.
tools::Status print_info(const tools::PluginFile& file, tools::HostContext& host);

}  // namespace host
