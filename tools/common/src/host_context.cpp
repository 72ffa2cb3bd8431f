/*
 * Gives a CLAP plug-in its host object. Static callbacks find this HostContext through host_data,
 * then count restarts, latency changes, parameter rescans and flushes, preset loads and errors,
 * and set request flags for the caller to inspect. Extension lookups go first to an optional extra
 * provider and then to four built-in tables. Thread checks compare against the constructing thread
 * and against whichever thread last called become_audio_thread.
 */
#include "vorel/tools/host_context.hpp"

#include <cstring>

namespace tools {

// One set of extension tables serves every instance; each callback recovers its own context
// through of().
const clap_host_latency_t HostContext::k_latency{&HostContext::latency_changed};
const clap_host_params_t HostContext::k_params{&HostContext::params_rescan, &HostContext::params_clear,
                                               &HostContext::params_request_flush};
const clap_host_thread_check_t HostContext::k_thread_check{&HostContext::is_main_thread, &HostContext::is_audio_thread};
const clap_host_preset_load_t HostContext::k_preset_load{&HostContext::preset_error, &HostContext::preset_loaded};

// The thread that builds the context is the one is_main_thread recognises.
HostContext::HostContext(HostIdentity identity) : main_thread_(std::this_thread::get_id()) {
    host_.clap_version = clap_abi::k_version;
    // The static callbacks find this object through host_data, so the context must not move while
    // a plug-in holds the host.
    host_.host_data = this;
    host_.name = identity.name;
    host_.vendor = identity.vendor;
    host_.url = "";
    host_.version = identity.version;
    host_.get_extension = &HostContext::get_extension;
    host_.request_restart = &HostContext::request_restart;
    host_.request_process = &HostContext::request_process;
    host_.request_callback = &HostContext::request_callback;
}

void HostContext::become_audio_thread() { audio_thread_ = std::this_thread::get_id(); }
// A default thread id matches no running thread, so after this call is_audio_thread is false
// everywhere.
void HostContext::leave_audio_thread() { audio_thread_ = std::thread::id{}; }

// Each atomic is read separately, so the counts are not a single snapshot if callbacks run at the
// same time.
HostRequests HostContext::requests() const {
    return {restarts_.load(), latency_changes_.load(), flushes_.load(),
            rescans_.load(),  presets_loaded_,         preset_errors_};
}

HostContext& HostContext::of(const clap_host_t* host) { return *static_cast<HostContext*>(host->host_data); }

const void* HostContext::get_extension(const clap_host_t* host, const char* id) {
    const HostContext& self = of(host);
    // A null id, or extensions switched off, hides every extension, the extra provider's included.
    if (id == nullptr || !self.offer_extensions_) return nullptr;
    // The extra provider is asked first, so it can replace a built-in table that has the same id.
    if (self.extra_ != nullptr) {
        if (const void* extension = self.extra_->extension(id)) return extension;
    }
    if (std::strcmp(id, clap_abi::k_ext_latency) == 0) return &k_latency;
    if (std::strcmp(id, clap_abi::k_ext_params) == 0) return &k_params;
    if (std::strcmp(id, clap_abi::k_ext_thread_check) == 0) return &k_thread_check;
    if (std::strcmp(id, clap_abi::k_ext_preset_load) == 0) return &k_preset_load;
    return nullptr;
}

// A host that cannot restart in the middle of its work keeps the request to report it.
void HostContext::request_restart(const clap_host_t* host) { ++of(host).restarts_; }

// Processing never sleeps here: every block is processed anyway.
void HostContext::request_process(const clap_host_t*) {}

// Only a flag is set; nothing here calls back into the plug-in.
void HostContext::request_callback(const clap_host_t* host) { of(host).callback_requested_ = true; }

void HostContext::latency_changed(const clap_host_t* host) { ++of(host).latency_changes_; }

// Nothing is cached on our side, so there is nothing to rescan or clear.
void HostContext::params_rescan(const clap_host_t* host, uint32_t) { ++of(host).rescans_; }
void HostContext::params_clear(const clap_host_t*, clap_id, uint32_t) {}

// The count keeps every request, while the flag shows only that at least one is pending.
void HostContext::params_request_flush(const clap_host_t* host) {
    HostContext& self = of(host);
    ++self.flushes_;
    self.flush_requested_ = true;
}

void HostContext::preset_error(const clap_host_t* host, uint32_t, const char*, const char*, int32_t, const char* msg) {
    HostContext& self = of(host);
    ++self.preset_errors_;
    // Only the latest message is kept, and a null message is stored as an empty string.
    self.last_preset_error_ = msg != nullptr ? msg : "";
}

void HostContext::preset_loaded(const clap_host_t* host, uint32_t, const char*, const char*) {
    ++of(host).presets_loaded_;
}

bool HostContext::is_main_thread(const clap_host_t* host) {
    return std::this_thread::get_id() == of(host).main_thread_;
}

bool HostContext::is_audio_thread(const clap_host_t* host) {
    return std::this_thread::get_id() == of(host).audio_thread_.load();
}

}  // namespace tools
