#include "dsp/tracker.hpp"

#include <algorithm>

namespace dsp {

Tracker::Tracker(float sample_rate, TrackerConfig config, unsigned channels)
    : geometry_(tracker_geometry(sample_rate, config)),
      channels_(channels),
      delay_line_(geometry_.lookahead + 1) {}

void Tracker::take_settings(const FollowerSettings& settings) { settings_ = settings; }

void Tracker::reset() {
    std::fill(delay_line_.begin(), delay_line_.end(), Frame{});
    note_active_ = unsure_ = searching_ = confident_ = false;
}

void Tracker::note_on(uint8_t) {}
void Tracker::note_off(uint8_t) {}

Frame Tracker::advance(Frame input) {
    command_count_ = 0;
    now_ += 1;
    if (channels_ < 2) input.right = 0.0f;
    delay_line_[delay_position_] = input;
    delay_position_ = (delay_position_ + 1) % delay_line_.size();
    return delay_line_[delay_position_];
}

}  // namespace dsp
