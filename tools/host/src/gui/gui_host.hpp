#pragma once
// The host's side of an embedded editor: the gui extension, whose resize
// requests the main loop serves once the plug-in's call has returned; timer
// and (Linux) file-descriptor support, which the main loop serves; the state
// extension, counting how often the plug-in marks its state dirty; and a
// record of the parameter edits the plug-in hands over.
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "clap_abi/clap.hpp"
#include "vorel/tools/host_context.hpp"

namespace host {

struct WindowSize {
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The gesture and value events a plug-in sends, from the audio thread
// (process) or the main thread (flush), counted per parameter.
class EditRecord {
public:
    struct Counts {
        int begins = 0;
        int values = 0;
        int ends = 0;
        double last_value = 0.0;
        bool in_order = true;  // begin, values, end, and again
        bool open = false;
    };

    EditRecord();
    EditRecord(const EditRecord&) = delete;
    EditRecord& operator=(const EditRecord&) = delete;

    const clap_output_events_t* clap() const { return &list_; }
    std::map<clap_id, Counts> counts() const;

private:
    void take(const clap_event_header_t& event);

    clap_output_events_t list_;
    mutable std::mutex mutex_;
    std::map<clap_id, Counts> counts_;
};

class GuiHost final : public tools::ExtraExtensions {
public:
    using Clock = std::chrono::steady_clock;

    // A host without timers makes the plug-in fall back to main-thread
    // callbacks; one without fd support makes it poll its window on timers.
    explicit GuiHost(bool timer_support = true, bool fd_support = true)
        : timer_support_(timer_support), fd_support_(fd_support) {}

    const void* extension(const char* id) const override;

    // When the next timer is due; `otherwise` without timers.
    Clock::time_point next_timer(Clock::time_point otherwise) const;
    // The timers due at `now`, each then rescheduled a period later.
    std::vector<clap_id> take_due_timers(Clock::time_point now);
    std::size_t timer_count() const { return timers_.size(); }

    // The last size the editor asked for since the previous call.
    std::optional<WindowSize> take_resize_request();
    // The plug-in said its window was closed (gui closed()).
    bool closed_by_plugin() const { return closed_; }
    // How often the plug-in said its state changed (state mark_dirty).
    int dirty_marks() const { return dirty_marks_; }
    // The file descriptors the plug-in asked us to watch for reading.
    std::vector<int> watched_fds() const;

private:
    bool timer_support_;
    bool fd_support_;
    struct Timer {
        clap_id id;
        std::chrono::milliseconds period;
        Clock::time_point due;
    };

    static GuiHost& of(const clap_host_t* host);
    static void resize_hints_changed(const clap_host_t* host);
    static bool request_resize(const clap_host_t* host, uint32_t width, uint32_t height);
    static bool request_show(const clap_host_t* host);
    static bool request_hide(const clap_host_t* host);
    static void closed(const clap_host_t* host, bool was_destroyed);
    static bool register_timer(const clap_host_t* host, uint32_t period_ms, clap_id* timer_id);
    static bool unregister_timer(const clap_host_t* host, clap_id timer_id);
    static void mark_dirty(const clap_host_t* host);
    static bool register_fd(const clap_host_t* host, int fd, uint32_t flags);
    static bool modify_fd(const clap_host_t* host, int fd, uint32_t flags);
    static bool unregister_fd(const clap_host_t* host, int fd);

    static const clap_host_gui_t k_gui;
    static const clap_host_timer_support_t k_timer_support;
    static const clap_host_state_t k_state;
    static const clap_host_posix_fd_support_t k_posix_fd_support;

    std::vector<Timer> timers_;
    clap_id next_timer_id_ = 1;
    std::optional<WindowSize> resize_;
    bool closed_ = false;
    int dirty_marks_ = 0;
    std::map<int, uint32_t> fds_;  // fd and its flags
};

}  // namespace host
