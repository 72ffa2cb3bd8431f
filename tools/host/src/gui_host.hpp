#pragma once
// The host's side of an embedded editor: the gui extension, whose resize
// requests the main loop serves once the plug-in's call has returned, and
// timer support, whose timers the main loop fires.
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "clap_abi/clap.hpp"
#include "host_context.hpp"

namespace host {

struct WindowSize {
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

class GuiHost final : public ExtraExtensions {
public:
    using Clock = std::chrono::steady_clock;

    // A host without timers makes the plug-in fall back to main-thread callbacks.
    explicit GuiHost(bool timer_support = true) : timer_support_(timer_support) {}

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

private:
    bool timer_support_;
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

    static const clap_host_gui_t k_gui;
    static const clap_host_timer_support_t k_timer_support;

    std::vector<Timer> timers_;
    clap_id next_timer_id_ = 1;
    std::optional<WindowSize> resize_;
    bool closed_ = false;
};

}  // namespace host
