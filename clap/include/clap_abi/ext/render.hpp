/*
 * Declares the plug-in table that reports whether it has a hard real-time requirement and accepts
 * a render mode, an int32_t whose named values are realtime 0 and offline 1.
 */
#pragma once
// Extension "clap.render": realtime or offline rendering.
#include <cstdint>

#include "../plugin.hpp"

extern "C" {

using clap_plugin_render_mode = int32_t;

struct clap_plugin_render_t {
    bool (*has_hard_realtime_requirement)(const clap_plugin_t* plugin);
    bool (*set)(const clap_plugin_t* plugin, clap_plugin_render_mode mode);
};

}  // extern "C"

namespace clap_abi {
inline constexpr const char* k_ext_render = "clap.render";
enum render_mode : clap_plugin_render_mode {
    render_realtime = 0,
    render_offline = 1,
};
}  // namespace clap_abi
