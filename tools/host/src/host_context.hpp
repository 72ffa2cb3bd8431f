#pragma once
// Our side of the CLAP boundary: the clap_host_t handed to the plug-in and the
// host extensions it may ask for (latency, params, thread-check). Requests
// arriving from any thread are recorded here for the main thread to serve.
#include <atomic>
#include <cstdint>
#include <thread>

#include "clap_abi/clap.hpp"

namespace host {

// Host extensions that one command adds to those below (the gui command's
// gui and timer support).
class ExtraExtensions {
public:
    virtual const void* extension(const char* id) const = 0;

protected:
    ~ExtraExtensions() = default;
};

class HostContext {
public:
    HostContext();
    HostContext(const HostContext&) = delete;
    HostContext& operator=(const HostContext&) = delete;

    const clap_host_t* clap() const { return &host_; }

    // Before the plug-in is created; `extra` outlives the plug-in.
    void add_extensions(ExtraExtensions& extra) { extra_ = &extra; }
    static ExtraExtensions* extra_of(const clap_host_t* host) { return of(host).extra_; }

    // The thread that runs start_processing, process and stop_processing.
    void become_audio_thread();
    void leave_audio_thread();

    bool take_callback_request() { return callback_requested_.exchange(false); }
    bool take_flush_request() { return flush_requested_.exchange(false); }
    bool restart_requested() const { return restart_requested_; }
    uint32_t latency_changes() const { return latency_changes_; }

private:
    static HostContext& of(const clap_host_t* host);
    static const void* get_extension(const clap_host_t* host, const char* id);
    static void request_restart(const clap_host_t* host);
    static void request_process(const clap_host_t* host);
    static void request_callback(const clap_host_t* host);
    static void latency_changed(const clap_host_t* host);
    static void params_rescan(const clap_host_t* host, uint32_t flags);
    static void params_clear(const clap_host_t* host, clap_id id, uint32_t flags);
    static void params_request_flush(const clap_host_t* host);
    static bool is_main_thread(const clap_host_t* host);
    static bool is_audio_thread(const clap_host_t* host);

    static const clap_host_latency_t k_latency;
    static const clap_host_params_t k_params;
    static const clap_host_thread_check_t k_thread_check;

    clap_host_t host_;
    std::thread::id main_thread_;
    std::atomic<std::thread::id> audio_thread_{};
    std::atomic<bool> callback_requested_{false};
    std::atomic<bool> flush_requested_{false};
    std::atomic<bool> restart_requested_{false};
    std::atomic<uint32_t> latency_changes_{0};
    ExtraExtensions* extra_ = nullptr;
};

}  // namespace host
