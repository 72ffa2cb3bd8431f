#include "session/state.hpp"

#include "vorel/tools/memory_streams.hpp"

namespace host {
namespace {

// Like hosts that stream a project file, reads are served in pieces, so the
// plug-in's loop over short reads is exercised.
constexpr uint64_t k_read_piece = 512;

}  // namespace

tools::Outcome<std::vector<uint8_t>> save_state(const Plugin& plugin) {
    const clap_plugin_state_t* state = plugin.extensions().state;
    if (state == nullptr) return tools::fail("the plug-in has no state to save");
    tools::MemoryOutput output;
    if (!state->save(&plugin.clap(), output.clap())) return tools::fail("the plug-in failed to save its state");
    return std::move(output.bytes);
}

tools::Status load_state(const Plugin& plugin, const std::vector<uint8_t>& blob) {
    const clap_plugin_state_t* state = plugin.extensions().state;
    if (state == nullptr) return tools::fail("the plug-in cannot load a state");
    tools::MemoryInput input(blob, k_read_piece);
    if (!state->load(&plugin.clap(), input.clap())) return tools::fail("the plug-in refused the state");
    return tools::Done{};
}

}  // namespace host
