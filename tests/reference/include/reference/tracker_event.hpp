#pragma once
// Time-stamped gate and MIDI events, queued until the lookahead has passed.
#include "reference/shared.hpp"
#include <array>
#include <cstddef>
#include <cstdint>

namespace vorel::reference {

enum class TrackerEventKind : uint8_t { Onset = 0, Release = 1, NoteOn = 2, NoteOff = 3 };

struct TrackerEvent {
    uint64_t time = 0;  // the tracker's sample count when queued
    TrackerEventKind kind = TrackerEventKind::Onset;
    uint8_t note = 0;   // MIDI events only
};

// A fixed ring of pending events, oldest first; when full, the oldest is dropped.
class TrackerEventQueue {
public:
    static constexpr std::size_t k_capacity = 64;

    void push(const TrackerEvent& event);
    const TrackerEvent& front() const { return slots_[head_]; }
    void pop();
    // Empties the queue; the head index stays where it is.
    void clear() { count_ = 0; }
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

private:
    std::array<TrackerEvent, k_capacity> slots_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace vorel::reference
