/*
 * Fills a HostExtensions record by asking the host once for each extension id the framework uses.
 * It also answers thread questions through the host's thread-check extension, or with true when
 * the host offers none.
 */
#include "host_extensions.hpp"

namespace framework {
namespace {

template <class Extension>
const Extension* find(const clap_host_t& host, const char* id) {
    // A host without get_extension leaves every pointer in the record null.
    if (host.get_extension == nullptr) return nullptr;
    return static_cast<const Extension*>(host.get_extension(&host, id));
}

}  // namespace

HostExtensions HostExtensions::look_up(const clap_host_t& host) {
    HostExtensions found;
    found.gui = find<clap_host_gui_t>(host, clap_abi::k_ext_gui);
    found.latency = find<clap_host_latency_t>(host, clap_abi::k_ext_latency);
    found.params = find<clap_host_params_t>(host, clap_abi::k_ext_params);
    found.voice_info = find<clap_host_voice_info_t>(host, clap_abi::k_ext_voice_info);
    found.thread_check = find<clap_host_thread_check_t>(host, clap_abi::k_ext_thread_check);
    found.state = find<clap_host_state_t>(host, clap_abi::k_ext_state);
    found.preset_load = find<clap_host_preset_load_t>(host, clap_abi::k_ext_preset_load);
    // When the host does not offer the final preset-load id, the draft id is tried.
    if (found.preset_load == nullptr)
        found.preset_load = find<clap_host_preset_load_t>(host, clap_abi::k_ext_preset_load_draft);
#if !defined(_WIN32)
    // These two are only asked for outside Windows, so on Windows they always stay null.
    found.timer_support = find<clap_host_timer_support_t>(host, clap_abi::k_ext_timer_support);
    found.posix_fd_support = find<clap_host_posix_fd_support_t>(host, clap_abi::k_ext_posix_fd_support);
#endif
    return found;
}

bool HostExtensions::on(HostThread thread, const clap_host_t& host) const {
    // With no thread check to ask, either thread is assumed.
    if (thread_check == nullptr) return true;
    return thread == HostThread::main ? thread_check->is_main_thread(&host) : thread_check->is_audio_thread(&host);
}

}  // namespace framework
