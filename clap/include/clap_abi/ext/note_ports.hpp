/*
 * Declares the record for one note port and the callbacks a host uses to count and fetch ports,
 * with is_input choosing between the input and the output list.
 */
#pragma once
// Extension "clap.note-ports": the plug-in's note ports.
#include <cstdint>

#include "../plugin.hpp"

extern "C" {

struct clap_note_port_info_t {
    clap_id id;
    uint32_t supported_dialects;
    uint32_t preferred_dialect;
    char name[256];
};

struct clap_plugin_note_ports_t {
    uint32_t (*count)(const clap_plugin_t* plugin, bool is_input);
    bool (*get)(const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_note_port_info_t* info);
};

}  // extern "C"

namespace clap_abi {
inline constexpr const char* k_ext_note_ports = "clap.note-ports";
// Each dialect is one bit, so supported_dialects can hold several; for example, clap plus midi is
// 3.
enum note_dialect : uint32_t {
    note_dialect_clap = 1u << 0,
    note_dialect_midi = 1u << 1,
    note_dialect_midi_mpe = 1u << 2,
    note_dialect_midi2 = 1u << 3,
};
}  // namespace clap_abi
