#pragma once
// Extension "clap.state": saving and loading the plug-in's state.
#include "../plugin.hpp"
#include "../stream.hpp"

extern "C" {

struct clap_plugin_state_t {
    bool (*save)(const clap_plugin_t* plugin, const clap_ostream_t* stream);
    bool (*load)(const clap_plugin_t* plugin, const clap_istream_t* stream);
};

// The host's side: the plug-in tells it that its state changed in a way the
// host cannot see (anything but a parameter value), so the project needs saving.
struct clap_host_state_t {
    void (*mark_dirty)(const clap_host_t* host);  // main thread
};

}  // extern "C"

namespace clap_abi {
inline constexpr const char* k_ext_state = "clap.state";
}  // namespace clap_abi
