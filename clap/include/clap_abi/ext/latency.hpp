#pragma once
// Extension "clap.latency": the plug-in's latency, and the host's change notice.
#include <cstdint>

#include "../plugin.hpp"

extern "C" {

struct clap_plugin_latency_t {
    uint32_t (*get)(const clap_plugin_t* plugin);
};

struct clap_host_latency_t {
    void (*changed)(const clap_host_t* host);
};

}  // extern "C"

namespace clap_abi {
inline constexpr const char* k_ext_latency = "clap.latency";
}  // namespace clap_abi
