/*
 * Declares small callback tables for four extensions. For thread checks and voice info only the
 * host has a table. Timer and descriptor support each come as a pair: the host's table registers a
 * timer or a file descriptor, and the plug-in's table receives the callback for it.
 */
#pragma once
// Small host extensions: thread-check, voice-info, timer and file-descriptor support.
#include <cstdint>

#include "../plugin.hpp"

extern "C" {

struct clap_host_thread_check_t {
    bool (*is_main_thread)(const clap_host_t* host);
    bool (*is_audio_thread)(const clap_host_t* host);
};

struct clap_host_voice_info_t {
    void (*changed)(const clap_host_t* host);
};

struct clap_plugin_timer_support_t {
    void (*on_timer)(const clap_plugin_t* plugin, clap_id timer_id);
};

struct clap_host_timer_support_t {
    // The new timer's id comes back through the timer_id out-pointer, as the same clap_id type
    // that on_timer and unregister_timer take.
    bool (*register_timer)(const clap_host_t* host, uint32_t period_ms, clap_id* timer_id);
    bool (*unregister_timer)(const clap_host_t* host, clap_id timer_id);
};

struct clap_plugin_posix_fd_support_t {
    void (*on_fd)(const clap_plugin_t* plugin, int fd, uint32_t flags);
};

struct clap_host_posix_fd_support_t {
    bool (*register_fd)(const clap_host_t* host, int fd, uint32_t flags);
    bool (*modify_fd)(const clap_host_t* host, int fd, uint32_t flags);
    bool (*unregister_fd)(const clap_host_t* host, int fd);
};

}  // extern "C"

namespace clap_abi {
inline constexpr const char* k_ext_thread_check = "clap.thread-check";
inline constexpr const char* k_ext_voice_info = "clap.voice-info";
inline constexpr const char* k_ext_timer_support = "clap.timer-support";
inline constexpr const char* k_ext_posix_fd_support = "clap.posix-fd-support";
// Each flag is one bit, so they combine; for example, read together with write is 1 | 2 = 3 in the
// flags of register_fd, modify_fd or on_fd.
enum posix_fd_flags : uint32_t {
    posix_fd_read = 1u << 0,
    posix_fd_write = 1u << 1,
    posix_fd_error = 1u << 2,
};
}  // namespace clap_abi
