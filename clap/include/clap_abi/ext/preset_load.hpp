#pragma once
// Extension "clap.preset-load": the host asks the plug-in to load a preset it
// found through the preset-discovery factory, and is told how that went.
#include <cstdint>

#include "../plugin.hpp"

extern "C" {

struct clap_plugin_preset_load_t {
    // Main thread. location_kind and location as the provider declared them;
    // load_key as its metadata gave it (null for a file of one preset).
    bool (*from_location)(const clap_plugin_t* plugin, uint32_t location_kind, const char* location,
                          const char* load_key);
};

struct clap_host_preset_load_t {
    // Main thread: from_location failed; os_error is 0 when no system error applies.
    void (*on_error)(const clap_host_t* host, uint32_t location_kind, const char* location, const char* load_key,
                     int32_t os_error, const char* msg);
    // Main thread: the preset was loaded.
    void (*loaded)(const clap_host_t* host, uint32_t location_kind, const char* location, const char* load_key);
};

}  // extern "C"

namespace clap_abi {
inline constexpr const char* k_ext_preset_load = "clap.preset-load/2";
inline constexpr const char* k_ext_preset_load_draft = "clap.preset-load.draft/2";
}  // namespace clap_abi
