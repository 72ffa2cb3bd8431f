#pragma once
// Our side of the CLAP boundary: the clap_host_t handed to the plug-in and the
// host extensions it may ask for (latency, params, thread-check). Requests
// arriving from any thread are recorded here for the main thread to serve,
// and counted.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "clap_abi/clap.hpp"

namespace tools {

// How the host names itself to the plug-in (static texts).
struct HostIdentity {
    const char* name;
    const char* vendor;
    const char* version;
};

// How often the plug-in asked for each thing since the host was created.
struct HostRequests {
    int restarts = 0;
    int latency_changed = 0;
    int flushes = 0;
    int rescans = 0;
    int presets_loaded = 0;  // preset-load's loaded notices
    int preset_errors = 0;   // preset-load's on_error calls
};

// Host extensions that one user of the context adds (a window's gui and timer
// support, a test's own answers). They are asked first, so they may also
// replace one of the context's own.
class ExtraExtensions {
public:
    virtual const void* extension(const char* id) const = 0;

protected:
    ~ExtraExtensions() = default;
};

class HostContext {
public:
    explicit HostContext(HostIdentity identity);
    HostContext(const HostContext&) = delete;
    HostContext& operator=(const HostContext&) = delete;

    const clap_host_t* clap() const { return &host_; }

    // Before the plug-in is created; `extra` outlives the plug-in.
    void add_extensions(ExtraExtensions& extra) { extra_ = &extra; }
    static ExtraExtensions* extra_of(const clap_host_t* host) { return of(host).extra_; }

    // Before the plug-in is created: a host offering no extension at all.
    void offer_no_extensions() { offer_extensions_ = false; }

    // The main thread is the one that created the context. The audio thread
    // is the one that runs start_processing, process and stop_processing.
    void become_audio_thread();
    void leave_audio_thread();

    bool take_callback_request() { return callback_requested_.exchange(false); }
    bool take_flush_request() { return flush_requested_.exchange(false); }
    HostRequests requests() const;
    // The message of the plug-in's last preset-load error (main thread).
    const std::string& last_preset_error() const { return last_preset_error_; }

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
    static void preset_error(const clap_host_t* host, uint32_t location_kind, const char* location,
                             const char* load_key, int32_t os_error, const char* msg);
    static void preset_loaded(const clap_host_t* host, uint32_t location_kind, const char* location,
                              const char* load_key);

    static const clap_host_latency_t k_latency;
    static const clap_host_params_t k_params;
    static const clap_host_thread_check_t k_thread_check;
    static const clap_host_preset_load_t k_preset_load;

    clap_host_t host_;
    // Set on the main thread before the plug-in exists.
    std::thread::id main_thread_;
    ExtraExtensions* extra_ = nullptr;
    bool offer_extensions_ = true;
    // Written from any thread.
    std::atomic<std::thread::id> audio_thread_{};
    std::atomic<bool> callback_requested_{false};
    std::atomic<bool> flush_requested_{false};
    std::atomic<int> restarts_{0};
    std::atomic<int> latency_changes_{0};
    std::atomic<int> flushes_{0};
    std::atomic<int> rescans_{0};
    // Main thread.
    int presets_loaded_ = 0;
    int preset_errors_ = 0;
    std::string last_preset_error_;
};

}  // namespace tools
