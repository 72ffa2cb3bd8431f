/*
 * Implements the host side of the CLAP gui and timer-support extensions as static callbacks in
 * constant tables. Each callback finds its GuiHost through of() and only records what was asked:
 * timers, a resize, or a close. The main loop later collects these through next_timer,
 * take_due_timers, take_resize_request and closed_by_plugin. Timers are kept as due times in a
 * vector and fire from that loop, not from a thread of their own.
 */
#include "gui_host.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace host {
namespace {

// A period the host still serves: a timer of 0 ms would starve everything else.
constexpr std::chrono::milliseconds k_shortest_period{1};

}  // namespace

// The callbacks appear in the order of clap_host_gui_t's fields.
const clap_host_gui_t GuiHost::k_gui{&GuiHost::resize_hints_changed, &GuiHost::request_resize,
                                     &GuiHost::request_show, &GuiHost::request_hide, &GuiHost::closed};
const clap_host_timer_support_t GuiHost::k_timer_support{&GuiHost::register_timer, &GuiHost::unregister_timer};

const void* GuiHost::extension(const char* id) const {
    if (std::strcmp(id, clap_abi::k_ext_gui) == 0) return &k_gui;
    // Without timer support, the extension is not offered at all.
    if (timer_support_ && std::strcmp(id, clap_abi::k_ext_timer_support) == 0) return &k_timer_support;
    return nullptr;
}

// The plug-in's host pointer leads back to the HostContext, whose extra extensions object is
// assumed to be this GuiHost.
GuiHost& GuiHost::of(const clap_host_t* host) { return static_cast<GuiHost&>(*HostContext::extra_of(host)); }

GuiHost::Clock::time_point GuiHost::next_timer(Clock::time_point otherwise) const {
    Clock::time_point next = otherwise;
    // The earliest due time, never later than `otherwise`; with no timers, `otherwise` itself is
    // returned.
    for (const Timer& t : timers_) next = std::min(next, t.due);
    return next;
}

std::vector<clap_id> GuiHost::take_due_timers(Clock::time_point now) {
    std::vector<clap_id> due;
    for (Timer& t : timers_) {
        if (t.due > now) continue;
        due.push_back(t.id);
        // For example, a 10 ms timer due at 100 ms and served at 135 ms fires once, and its next
        // due time is 135 ms, not 110 ms.
        t.due = std::max(t.due + t.period, now);  // a late loop catches up without a burst
    }
    return due;
}

// Leaves resize_ empty, so each request is served once; when several arrive between calls, only
// the last is kept.
std::optional<WindowSize> GuiHost::take_resize_request() { return std::exchange(resize_, std::nullopt); }

// The editor is not resizable by the host, so its hints say nothing new.
void GuiHost::resize_hints_changed(const clap_host_t*) {}

bool GuiHost::request_resize(const clap_host_t* host, uint32_t width, uint32_t height) {
    // A zero width or height is refused, so the loop never sizes the window to nothing.
    if (width == 0 || height == 0) return false;
    of(host).resize_ = WindowSize{width, height};
    return true;
}

// The window is always shown: it exists only to show the editor.
bool GuiHost::request_show(const clap_host_t*) { return true; }
bool GuiHost::request_hide(const clap_host_t*) { return false; }

void GuiHost::closed(const clap_host_t* host, bool) { of(host).closed_ = true; }

bool GuiHost::register_timer(const clap_host_t* host, uint32_t period_ms, clap_id* timer_id) {
    if (timer_id == nullptr) return false;
    GuiHost& self = of(host);
    // A period of 0 ms is raised to 1 ms.
    const auto period = std::max(std::chrono::milliseconds(period_ms), k_shortest_period);
    *timer_id = self.next_timer_id_++;
    self.timers_.push_back({*timer_id, period, Clock::now() + period});
    return true;
}

bool GuiHost::unregister_timer(const clap_host_t* host, clap_id timer_id) {
    std::vector<Timer>& timers = of(host).timers_;
    const auto found = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.id == timer_id; });
    if (found == timers.end()) return false;
    timers.erase(found);
    return true;
}

}  // namespace host
