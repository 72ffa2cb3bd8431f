/*
 * Declares the parameter info record, the plug-in's parameter table, the host's notice table, and
 * the bit flags they use. Info is fetched by index below count, while values and text conversions
 * are addressed by param_id. flush takes an input and an output event list, of the same types that
 * clap_process_t carries.
 */
#pragma once
// Extension "clap.params": parameters, seen from both sides.
#include <cstdint>

#include "../plugin.hpp"

extern "C" {

struct clap_param_info_t {
    clap_id id;
    uint32_t flags;
    void* cookie;
    char name[256];
    // Sized like k_path_size, 1024 bytes, while name matches k_name_size, 256; abi_checks
    // therefore puts min_value at 16 + 256 + 1024 = 1296.
    char module[1024];
    double min_value;
    double max_value;
    double default_value;
};

struct clap_plugin_params_t {
    uint32_t (*count)(const clap_plugin_t* plugin);
    bool (*get_info)(const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* param_info);
    bool (*get_value)(const clap_plugin_t* plugin, clap_id param_id, double* out_value);
    // out_buffer_capacity gives the size of out_buffer, bounding what value_to_text may write into
    // it.
    bool (*value_to_text)(const clap_plugin_t* plugin, clap_id param_id, double value, char* out_buffer,
                          uint32_t out_buffer_capacity);
    bool (*text_to_value)(const clap_plugin_t* plugin, clap_id param_id, const char* param_value_text,
                          double* out_value);
    void (*flush)(const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out);
};

struct clap_host_params_t {
    void (*rescan)(const clap_host_t* host, uint32_t flags);
    void (*clear)(const clap_host_t* host, clap_id param_id, uint32_t flags);
    void (*request_flush)(const clap_host_t* host);
};

}  // extern "C"

namespace clap_abi {
inline constexpr const char* k_ext_params = "clap.params";
// Each flag is a distinct bit, so info flags combine by OR; for example, stepped plus enum is 1 +
// 65536 = 65537.
enum param_flags : uint32_t {
    param_is_stepped = 1u << 0,
    param_is_periodic = 1u << 1,
    param_is_hidden = 1u << 2,
    param_is_readonly = 1u << 3,
    param_is_bypass = 1u << 4,
    param_is_automatable = 1u << 5,
    param_is_automatable_per_note_id = 1u << 6,
    param_is_automatable_per_key = 1u << 7,
    param_is_automatable_per_channel = 1u << 8,
    param_is_automatable_per_port = 1u << 9,
    param_is_modulatable = 1u << 10,
    param_is_modulatable_per_note_id = 1u << 11,
    param_is_modulatable_per_key = 1u << 12,
    param_is_modulatable_per_channel = 1u << 13,
    param_is_modulatable_per_port = 1u << 14,
    param_requires_process = 1u << 15,
    param_is_enum = 1u << 16,
};
// Also single bits, passed OR-ed together as the flags argument of clap_host_params_t::rescan.
enum param_rescan_flags : uint32_t {
    param_rescan_values = 1u << 0,
    param_rescan_text = 1u << 1,
    param_rescan_info = 1u << 2,
    param_rescan_all = 1u << 3,
};
}  // namespace clap_abi
