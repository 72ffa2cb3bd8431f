#pragma once
// Extension "clap.tail": how long the plug-in rings on after silence.
#include <cstdint>

#include "../plugin.hpp"

extern "C" {

struct clap_plugin_tail_t {
    uint32_t (*get)(const clap_plugin_t* plugin);
};

}  // extern "C"

namespace clap_abi {
inline constexpr const char* k_ext_tail = "clap.tail";
inline constexpr uint32_t k_tail_infinite = UINT32_MAX;
}  // namespace clap_abi
