/*
 * Builds the clap_host_t that the plug-in receives and answers its callbacks. The constructor
 * points host_data back at this object, so each static callback finds its HostContext through
 * of(); this is also why copying is deleted. get_extension hands out three static function tables
 * before it asks any ExtraExtensions. The callbacks only set atomic flags or raise a counter. The
 * main thread later reads these through the take_ and query methods, so a plug-in call from any
 * thread never blocks.
 */
#include "host_context.hpp"

#include <cstring>

namespace host {

const clap_host_latency_t HostContext::k_latency{&HostContext::latency_changed};
const clap_host_params_t HostContext::k_params{&HostContext::params_rescan, &HostContext::params_clear,
                                               &HostContext::params_request_flush};
const clap_host_thread_check_t HostContext::k_thread_check{&HostContext::is_main_thread,
                                                           &HostContext::is_audio_thread};

// The constructing thread is recorded as the main thread, so is_main_thread is true only on the
// thread that built this object.
HostContext::HostContext() : main_thread_(std::this_thread::get_id()) {
    host_.clap_version = clap_abi::k_version;
    host_.host_data = this;
    host_.name = "vorel-host";
    host_.vendor = "Ostrel";
    host_.url = "";
    host_.version = VOREL_VERSION;
    host_.get_extension = &HostContext::get_extension;
    host_.request_restart = &HostContext::request_restart;
    host_.request_process = &HostContext::request_process;
    host_.request_callback = &HostContext::request_callback;
}

void HostContext::become_audio_thread() { audio_thread_ = std::this_thread::get_id(); }
// A default thread id matches no running thread, so is_audio_thread answers false once processing
// has ended.
void HostContext::leave_audio_thread() { audio_thread_ = std::thread::id{}; }

HostContext& HostContext::of(const clap_host_t* host) { return *static_cast<HostContext*>(host->host_data); }

const void* HostContext::get_extension(const clap_host_t* host, const char* id) {
    // A null id is answered before strcmp is reached. The built-in extensions are matched first,
    // so an ExtraExtensions cannot replace them.
    if (id == nullptr) return nullptr;
    if (std::strcmp(id, clap_abi::k_ext_latency) == 0) return &k_latency;
    if (std::strcmp(id, clap_abi::k_ext_params) == 0) return &k_params;
    if (std::strcmp(id, clap_abi::k_ext_thread_check) == 0) return &k_thread_check;
    const ExtraExtensions* extra = of(host).extra_;
    return extra != nullptr ? extra->extension(id) : nullptr;
}

// A command-line render cannot restart in the middle; the request is kept to be reported.
void HostContext::request_restart(const clap_host_t* host) { of(host).restart_requested_ = true; }

// Processing never sleeps here: every block of the file is processed anyway.
void HostContext::request_process(const clap_host_t*) {}

void HostContext::request_callback(const clap_host_t* host) { of(host).callback_requested_ = true; }

void HostContext::latency_changed(const clap_host_t* host) { ++of(host).latency_changes_; }

// Nothing is cached on our side, so there is nothing to rescan or clear.
void HostContext::params_rescan(const clap_host_t*, uint32_t) {}
void HostContext::params_clear(const clap_host_t*, clap_id, uint32_t) {}

void HostContext::params_request_flush(const clap_host_t* host) { of(host).flush_requested_ = true; }

bool HostContext::is_main_thread(const clap_host_t* host) {
    return std::this_thread::get_id() == of(host).main_thread_;
}

bool HostContext::is_audio_thread(const clap_host_t* host) {
    return std::this_thread::get_id() == of(host).audio_thread_.load();
}

}  // namespace host
