/*
 * Declares the window handle, the resize hints, and two callback tables: the plug-in's, through
 * which a host creates, sizes, parents and shows the editor, and the host's, through which the
 * plug-in asks for a resize, show or hide, or reports that the editor closed. The string constants
 * at the end name window systems of the kind passed as an api argument.
 */
#pragma once
// Extension "clap.gui": the embedded editor window, seen from both sides.
#include <cstdint>

#include "../plugin.hpp"

extern "C" {

struct clap_window_t {
    const char* api;
    // The anonymous union puts every handle at one offset, so a window carries exactly one of
    // them; abi_checks places both win32 and x11 at byte 8.
    union {
        void* cocoa;
        // An integer window id, not a pointer; where unsigned long is 4 bytes, the pointer members
        // still keep the union at 8.
        unsigned long x11;
        void* win32;
        void* ptr;
    };
};

struct clap_gui_resize_hints_t {
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    // The ratio is two integers, width over height, for example 16 and 9; abi_checks puts it at
    // byte 4, after three one-byte flags and one byte of padding.
    uint32_t aspect_ratio_width;
    uint32_t aspect_ratio_height;
};

struct clap_plugin_gui_t {
    bool (*is_api_supported)(const clap_plugin_t* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api)(const clap_plugin_t* plugin, const char** api, bool* is_floating);
    bool (*create)(const clap_plugin_t* plugin, const char* api, bool is_floating);
    void (*destroy)(const clap_plugin_t* plugin);
    bool (*set_scale)(const clap_plugin_t* plugin, double scale);
    bool (*get_size)(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*can_resize)(const clap_plugin_t* plugin);
    bool (*get_resize_hints)(const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);
    // Width and height are passed through pointers, so the plug-in can write a corrected size back
    // into them.
    bool (*adjust_size)(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*set_size)(const clap_plugin_t* plugin, uint32_t width, uint32_t height);
    bool (*set_parent)(const clap_plugin_t* plugin, const clap_window_t* window);
    bool (*set_transient)(const clap_plugin_t* plugin, const clap_window_t* window);
    void (*suggest_title)(const clap_plugin_t* plugin, const char* title);
    bool (*show)(const clap_plugin_t* plugin);
    bool (*hide)(const clap_plugin_t* plugin);
};

struct clap_host_gui_t {
    void (*resize_hints_changed)(const clap_host_t* host);
    bool (*request_resize)(const clap_host_t* host, uint32_t width, uint32_t height);
    bool (*request_show)(const clap_host_t* host);
    bool (*request_hide)(const clap_host_t* host);
    void (*closed)(const clap_host_t* host, bool was_destroyed);
};

}  // extern "C"

namespace clap_abi {
inline constexpr const char* k_ext_gui = "clap.gui";
inline constexpr const char* k_window_api_win32 = "win32";
inline constexpr const char* k_window_api_cocoa = "cocoa";
inline constexpr const char* k_window_api_x11 = "x11";
inline constexpr const char* k_window_api_wayland = "wayland";
}  // namespace clap_abi
