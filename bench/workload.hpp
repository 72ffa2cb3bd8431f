#pragma once
// What the benchmarks play, and the clock they time it by. Four loads, each a
// Settings record and an input: idle (the defaults, the tone 20 dB under the
// gate, no note), a fixed note with all 64 bands shaped, a low note followed
// from the audio with all 64 bands shaped (detections and both meters
// working), and legato MIDI notes that keep the bands gliding. The input is a
// bass tone (F1 with its first eight harmonics), left at full level and right
// at half, looped every second.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "vorel/core/settings.hpp"

namespace bench {

enum class Load { Idle, FixedNote, FollowedNote, Gliding };

inline constexpr Load k_loads[] = {Load::Idle, Load::FixedNote, Load::FollowedNote, Load::Gliding};
inline constexpr int k_rates[] = {44100, 48000, 96000};

vorel::core::Settings settings_for(Load load);

// The host's side of a load: the input, block by block, and the notes that
// start with a block (the gliding load alternates G1 and F1 every 2048 frames,
// the other note staying held).
class Feed {
public:
    Feed(float sample_rate, Load load);

    // The note to press before the next block, if one is due.
    std::optional<uint8_t> note_before_block();
    // The next `frames` frames of input; `right` may be null (one channel).
    void fill(float* left, float* right, std::size_t frames);

private:
    Load load_;
    std::vector<float> tone_;
    std::size_t position_ = 0;  // in tone_
    uint64_t played_ = 0;       // frames handed out so far
    uint64_t next_note_ = 0;    // the frame the next note starts on
    bool low_next_ = false;     // G1 first, then F1, then G1 ...
};

// The processor time of this thread in seconds, which other programs on a
// busy machine do not add to. A system call: time many blocks per reading.
double thread_seconds();

}  // namespace bench
