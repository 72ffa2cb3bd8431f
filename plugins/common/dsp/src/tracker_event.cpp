/*
 * A fixed-capacity queue of tracker events that, once full, keeps non-MIDI events ahead of MIDI
 * ones. Push makes room by removing the earliest queued MIDI event and handing it back to the
 * caller.
 */
#include "dsp/tracker_event.hpp"

namespace dsp {

std::optional<TrackerEvent> TrackerEventQueue::push(const TrackerEvent& event) {
    std::optional<TrackerEvent> left_out;
    if (count_ == k_capacity) {
        std::size_t oldest_midi = 0;
        while (oldest_midi < count_ && !is_midi(at(oldest_midi).kind)) ++oldest_midi;
        if (oldest_midi < count_) {
            left_out = at(oldest_midi);
            remove(oldest_midi);
        } else if (is_midi(event.kind)) {
            return event;
        } else {
            pop();
        }
    }
    at(count_) = event;
    ++count_;
    return left_out;
}

void TrackerEventQueue::remove(std::size_t index) {
    for (std::size_t i = index; i + 1 < count_; ++i) at(i) = at(i + 1);
    --count_;
}

void TrackerEventQueue::pop() {
    head_ = (head_ + 1) % k_capacity;
    --count_;
}

}  // namespace dsp
