/*
 * Implements the host callbacks a plug-in reaches through its clap_host_t, plus a record of the
 * parameter edits it sends. Each static callback finds its GuiHost through of() and only stores
 * what it was told: timers, a pending resize, the closed flag, a dirty count, watched file
 * descriptors. The main loop later reads and drains that state through next_timer,
 * take_due_timers, take_resize_request and watched_fds. EditRecord works on its own: its
 * output-event list tallies gestures and values per parameter id under a mutex, because events
 * arrive from both the audio and the main thread.
 */
#include "gui/gui_host.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace host {
namespace {

// A period the host still serves: a timer of 0 ms would starve everything else.
constexpr std::chrono::milliseconds k_shortest_period{1};

}  // namespace

// The tables are static and shared by every GuiHost; the callbacks tell instances apart only
// through the host pointer they receive.
const clap_host_gui_t GuiHost::k_gui{&GuiHost::resize_hints_changed, &GuiHost::request_resize, &GuiHost::request_show,
                                     &GuiHost::request_hide, &GuiHost::closed};
const clap_host_timer_support_t GuiHost::k_timer_support{&GuiHost::register_timer, &GuiHost::unregister_timer};
const clap_host_state_t GuiHost::k_state{&GuiHost::mark_dirty};
const clap_host_posix_fd_support_t GuiHost::k_posix_fd_support{&GuiHost::register_fd, &GuiHost::modify_fd,
                                                               &GuiHost::unregister_fd};

// The gui and state extensions are always offered, timer support only when enabled, and fd support
// only off Windows and when enabled; a null answer tells the plug-in the extension is absent.
const void* GuiHost::extension(const char* id) const {
    if (std::strcmp(id, clap_abi::k_ext_gui) == 0) return &k_gui;
    if (std::strcmp(id, clap_abi::k_ext_state) == 0) return &k_state;
    if (timer_support_ && std::strcmp(id, clap_abi::k_ext_timer_support) == 0) return &k_timer_support;
#if !defined(_WIN32)
    if (fd_support_ && std::strcmp(id, clap_abi::k_ext_posix_fd_support) == 0) return &k_posix_fd_support;
#endif
    return nullptr;
}

EditRecord::EditRecord()
    : list_{this, [](const clap_output_events_t* list, const clap_event_header_t* event) {
                if (event != nullptr) static_cast<EditRecord*>(list->ctx)->take(*event);
                return true;
            }} {}

void EditRecord::take(const clap_event_header_t& event) {
    // Events outside the core space are ignored, and each size check keeps the reinterpret_cast
    // from reading past a shorter event.
    if (event.space_id != clap_abi::k_core_event_space) return;
    const std::lock_guard lock(mutex_);
    if (event.type == clap_abi::event_param_value && event.size >= sizeof(clap_event_param_value_t)) {
        const auto& value = reinterpret_cast<const clap_event_param_value_t&>(event);
        Counts& c = counts_[value.param_id];
        ++c.values;
        c.last_value = value.value;
        // A value counts as in order only while a gesture is open, and once in_order is false it
        // stays false: begin, value, end keeps it true, while a value before any begin clears it.
        c.in_order = c.in_order && c.open;
    } else if ((event.type == clap_abi::event_param_gesture_begin || event.type == clap_abi::event_param_gesture_end) &&
               event.size >= sizeof(clap_event_param_gesture_t)) {
        const auto& gesture = reinterpret_cast<const clap_event_param_gesture_t&>(event);
        Counts& c = counts_[gesture.param_id];
        const bool begin = event.type == clap_abi::event_param_gesture_begin;
        ++(begin ? c.begins : c.ends);
        // A begin is in order only while closed and an end only while open: begin, begin fails on
        // the second one, because open is true and begin is true.
        c.in_order = c.in_order && c.open != begin;
        c.open = begin;
    }
}

// Returns a copy taken under the lock, so the caller reads it without racing the audio thread.
std::map<clap_id, EditRecord::Counts> EditRecord::counts() const {
    const std::lock_guard lock(mutex_);
    return counts_;
}

// Only descriptors flagged for reading are returned, in ascending order because the map is
// ordered.
std::vector<int> GuiHost::watched_fds() const {
    std::vector<int> fds;
    for (const auto& [fd, flags] : fds_) {
        if ((flags & clap_abi::posix_fd_read) != 0) fds.push_back(fd);
    }
    return fds;
}

void GuiHost::mark_dirty(const clap_host_t* host) { ++of(host).dirty_marks_; }

bool GuiHost::register_fd(const clap_host_t* host, int fd, uint32_t flags) {
    if (fd < 0) return false;
    // A second registration of the same fd fails and keeps the earlier flags.
    return of(host).fds_.emplace(fd, flags).second;
}

bool GuiHost::modify_fd(const clap_host_t* host, int fd, uint32_t flags) {
    const auto found = of(host).fds_.find(fd);
    if (found == of(host).fds_.end()) return false;
    found->second = flags;
    return true;
}

bool GuiHost::unregister_fd(const clap_host_t* host, int fd) { return of(host).fds_.erase(fd) == 1; }

// Assumes the host context's extra object is this GuiHost.
GuiHost& GuiHost::of(const clap_host_t* host) { return static_cast<GuiHost&>(*tools::HostContext::extra_of(host)); }

GuiHost::Clock::time_point GuiHost::next_timer(Clock::time_point otherwise) const {
    Clock::time_point next = otherwise;
    for (const Timer& t : timers_) next = std::min(next, t.due);
    return next;
}

std::vector<clap_id> GuiHost::take_due_timers(Clock::time_point now) {
    std::vector<clap_id> due;
    for (Timer& t : timers_) {
        if (t.due > now) continue;
        due.push_back(t.id);
        // With a period of 10 ms, due at 100 and now at 135, the timer fires once and its next due
        // time becomes 135, not 110, 120 and 130 in a burst.
        t.due = std::max(t.due + t.period, now);  // a late loop catches up without a burst
    }
    return due;
}

// Leaves nothing pending, so each request is handed out once; a later request overwrites one not
// yet taken.
std::optional<WindowSize> GuiHost::take_resize_request() { return std::exchange(resize_, std::nullopt); }

// The editor is not resizable by the host, so its hints say nothing new.
void GuiHost::resize_hints_changed(const clap_host_t*) {}

bool GuiHost::request_resize(const clap_host_t* host, uint32_t width, uint32_t height) {
    // A zero side is refused and nothing is stored.
    if (width == 0 || height == 0) return false;
    of(host).resize_ = WindowSize{width, height};
    return true;
}

// The window is always shown: it exists only to show the editor.
bool GuiHost::request_show(const clap_host_t*) { return true; }
bool GuiHost::request_hide(const clap_host_t*) { return false; }

// Any close sets the flag, whether or not the editor was destroyed, and nothing clears it.
void GuiHost::closed(const clap_host_t* host, bool) { of(host).closed_ = true; }

bool GuiHost::register_timer(const clap_host_t* host, uint32_t period_ms, clap_id* timer_id) {
    if (timer_id == nullptr) return false;
    GuiHost& self = of(host);
    // Ids count up from 1 and are never reused by this host; the first firing is one period after
    // registration.
    const auto period = std::max(std::chrono::milliseconds(period_ms), k_shortest_period);
    *timer_id = self.next_timer_id_++;
    self.timers_.push_back({*timer_id, period, Clock::now() + period});
    return true;
}

bool GuiHost::unregister_timer(const clap_host_t* host, clap_id timer_id) {
    std::vector<Timer>& timers = of(host).timers_;
    const auto found = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.id == timer_id; });
    // An unknown id is refused; ids are unique, so erasing the first match removes the timer.
    if (found == timers.end()) return false;
    timers.erase(found);
    return true;
}

}  // namespace host
