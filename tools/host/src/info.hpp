#pragma once
// "vorel-host info": everything a host learns about the plug-ins in a file.
#include "host_context.hpp"
#include "outcome.hpp"
#include "plugin_file.hpp"

namespace host {

Status print_info(const PluginFile& file, HostContext& host);

}  // namespace host
