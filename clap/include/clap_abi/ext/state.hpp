#pragma once
// Extension "clap.state": saving and loading the plug-in's state.
#include "../plugin.hpp"
#include "../stream.hpp"

extern "C" {

struct clap_plugin_state_t {
    bool (*save)(const clap_plugin_t* plugin, const clap_ostream_t* stream);
    bool (*load)(const clap_plugin_t* plugin, const clap_istream_t* stream);
};

}  // extern "C"

namespace clap_abi {
inline constexpr const char* k_ext_state = "clap.state";
}  // namespace clap_abi
