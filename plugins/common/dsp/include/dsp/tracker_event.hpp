#pragma once
// Time-stamped gate and MIDI events, queued until the lookahead has passed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace dsp {

enum class TrackerEventKind : uint8_t { Onset = 0, Release = 1, NoteOn = 2, NoteOff = 3 };

struct TrackerEvent {
    uint64_t time = 0;  // the tracker's sample count when queued
    TrackerEventKind kind = TrackerEventKind::Onset;
    uint8_t note = 0;  // MIDI events only
};

inline bool is_midi(TrackerEventKind kind) {
    return kind == TrackerEventKind::NoteOn || kind == TrackerEventKind::NoteOff;
}

// A fixed ring of pending events, oldest first. When it is full, MIDI events
// give way to gate events: the oldest queued MIDI event leaves to make room;
// with no MIDI event queued, a gate event drops the oldest (gate) event and a
// MIDI event is not queued. A MIDI event never pushes out a gate event.
class TrackerEventQueue {
public:
    static constexpr std::size_t k_capacity = 64;

    // Queues the event; returns the MIDI event that left or was not queued, if any.
    std::optional<TrackerEvent> push(const TrackerEvent& event);
    const TrackerEvent& front() const { return slots_[head_]; }
    void pop();
    // Empties the queue; the head index stays where it is.
    void clear() { count_ = 0; }
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

private:
    TrackerEvent& at(std::size_t index) { return slots_[(head_ + index) % k_capacity]; }
    // Takes out the event `index` places behind the head; the later ones move up.
    void remove(std::size_t index);

    std::array<TrackerEvent, k_capacity> slots_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace dsp
