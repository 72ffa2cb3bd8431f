#pragma once
// The host's extensions that the framework uses, looked up when the host
// initialises the plug-in. Absent ones stay null.
#include "clap_abi/clap.hpp"

namespace framework {

// The host's threads that CLAP names for the calls it makes into a plug-in.
enum class HostThread { main, audio };

struct HostExtensions {
    const clap_host_gui_t* gui = nullptr;
    const clap_host_latency_t* latency = nullptr;
    const clap_host_params_t* params = nullptr;
    const clap_host_voice_info_t* voice_info = nullptr;
    const clap_host_thread_check_t* thread_check = nullptr;
    const clap_host_state_t* state = nullptr;
    const clap_host_preset_load_t* preset_load = nullptr;
    const clap_host_timer_support_t* timer_support = nullptr;        // Linux builds only
    const clap_host_posix_fd_support_t* posix_fd_support = nullptr;  // Linux builds only

    static HostExtensions look_up(const clap_host_t& host);

    // Whether the calling thread is the host's `thread` as far as the host
    // tells: its thread check's answer, true when it offers none. Any thread.
    bool on(HostThread thread, const clap_host_t& host) const;
};

}  // namespace framework
