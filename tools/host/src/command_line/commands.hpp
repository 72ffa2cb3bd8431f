#pragma once
// The commands of vorel-host, each run against a freshly loaded plug-in file.
#include "command_line/options.hpp"
#include "session/session.hpp"
#include "vorel/tools/host_context.hpp"
#include "vorel/tools/outcome.hpp"
#include "vorel/tools/plugin_file.hpp"

namespace host {

tools::Status run_command(const Options& options);

// "vorel-host info": everything a host learns about the plug-ins in a file.
tools::Status print_info(const tools::PluginFile& file, tools::HostContext& host);

// "vorel-host presets": the file types, locations and presets the plug-in's preset discovery reports.
tools::Status print_presets(const tools::PluginFile& file);

// Loads a preset file, or the discovered preset with that load key or name,
// through the plug-in's preset-load extension.
tools::Status load_preset(Session& session, const std::string& name_or_file);

}  // namespace host
