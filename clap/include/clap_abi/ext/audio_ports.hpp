/*
 * Declares the audio-ports extension, through which a host learns the plug-in's ports. For each
 * direction it calls count, then get for each index below that count, which fills a
 * clap_audio_port_info_t. The constants give the extension's id string, the usual port type names
 * and the bits combined in info.flags.
 */
#pragma once
// Extension "clap.audio-ports": the plug-in's audio ports.
#include <cstdint>

#include "../plugin.hpp"

extern "C" {

struct clap_audio_port_info_t {
    clap_id id;
    char name[256];
    uint32_t flags;
    uint32_t channel_count;
    const char* port_type;
    clap_id in_place_pair;
};

struct clap_plugin_audio_ports_t {
    uint32_t (*count)(const clap_plugin_t* plugin, bool is_input);
    bool (*get)(const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_audio_port_info_t* info);
};

}  // extern "C"

namespace clap_abi {
inline constexpr const char* k_ext_audio_ports = "clap.audio-ports";
inline constexpr const char* k_port_mono = "mono";
inline constexpr const char* k_port_stereo = "stereo";
// Bits OR-ed into clap_audio_port_info_t::flags; a port may set several at once.
enum audio_port_flags : uint32_t {
    audio_port_is_main = 1u << 0,
    audio_port_supports_64bits = 1u << 1,
    audio_port_prefers_64bits = 1u << 2,
    audio_port_requires_common_sample_size = 1u << 3,
};
}  // namespace clap_abi
