#pragma once
// The plug-in's saved state, through the streams a DAW hands to state save and load.
#include <cstdint>
#include <vector>

#include "session/plugin.hpp"
#include "vorel/tools/outcome.hpp"

namespace host {

tools::Outcome<std::vector<uint8_t>> save_state(const Plugin& plugin);
tools::Status load_state(const Plugin& plugin, const std::vector<uint8_t>& blob);

}  // namespace host
