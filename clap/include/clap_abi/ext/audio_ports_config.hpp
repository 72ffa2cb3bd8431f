/*
 * Declares a C-layout record describing one port layout, and the plug-in's callback table through
 * which a host counts the layouts, fills a record for one index, and selects one by its id.
 */
#pragma once
// Extension "clap.audio-ports-config": the selectable audio layouts.
#include <cstdint>

#include "../plugin.hpp"

extern "C" {

struct clap_audio_ports_config_t {
    clap_id id;
    // The name is stored inline as 256 bytes, while the two port types are only pointers to
    // strings held elsewhere.
    char name[256];
    uint32_t input_port_count;
    uint32_t output_port_count;
    bool has_main_input;
    uint32_t main_input_channel_count;
    const char* main_input_port_type;
    bool has_main_output;
    uint32_t main_output_channel_count;
    const char* main_output_port_type;
};

struct clap_plugin_audio_ports_config_t {
    uint32_t (*count)(const clap_plugin_t* plugin);
    bool (*get)(const clap_plugin_t* plugin, uint32_t index, clap_audio_ports_config_t* config);
    bool (*select)(const clap_plugin_t* plugin, clap_id config_id);
};

}  // extern "C"

namespace clap_abi {
inline constexpr const char* k_ext_audio_ports_config = "clap.audio-ports-config";
}  // namespace clap_abi
