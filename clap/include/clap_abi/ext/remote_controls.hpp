#pragma once
// Extension "clap.remote-controls": pages of parameters for control surfaces.
#include <cstdint>

#include "../plugin.hpp"

extern "C" {

struct clap_remote_controls_page_t {
    char section_name[256];
    clap_id page_id;
    char page_name[256];
    clap_id param_ids[8];
    bool is_for_preset;
};

struct clap_plugin_remote_controls_t {
    uint32_t (*count)(const clap_plugin_t* plugin);
    bool (*get)(const clap_plugin_t* plugin, uint32_t page_index, clap_remote_controls_page_t* page);
};

}  // extern "C"

namespace clap_abi {
inline constexpr const char* k_ext_remote_controls = "clap.remote-controls/2";
// The id of the last draft, still asked for by hosts written against it.
inline constexpr const char* k_ext_remote_controls_draft = "clap.remote-controls.draft/2";
// The unversioned id some hosts ask for.
inline constexpr const char* k_ext_remote_controls_unversioned = "clap.remote-controls";
}  // namespace clap_abi
