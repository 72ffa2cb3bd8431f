#pragma once
// "vorel-host info": everything a host learns about the plug-ins in a file.
#include "vorel/tools/host_context.hpp"
#include "vorel/tools/outcome.hpp"
#include "vorel/tools/plugin_file.hpp"

namespace host {

tools::Status print_info(const tools::PluginFile& file, tools::HostContext& host);

}  // namespace host
