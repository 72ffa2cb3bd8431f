#pragma once
// The analysis half of the tracker: lowpass and decimate the mono input into a
// ring holding one analysis window, and on request detect the pitch of that
// window as a key-locked note.
#include <cstdint>
#include <vector>
#include "reference/shared.hpp"

#include "dsp/follower_settings.hpp"
#include "reference/tracker_geometry.hpp"

namespace vorel::reference {

enum class DetectionStatus : uint8_t {
    Pitched = 0,    // confidence at least 0.5; the note is valid and key-locked
    Unpitched = 1,  // loud enough, but no pitch or too little confidence
    Quiet = 2,      // the audio leaving the lookahead now is 6 dB below the gate
};

struct Detection {
    DetectionStatus status = DetectionStatus::Quiet;
    float value = 0.0f;  // Pitched: the note; otherwise the checked mean square
};

// One input sample after the lowpass, and whether it completed a hop.
struct DetectorStep {
    float lowpassed = 0.0f;
    bool hop_ended = false;
};

// Second-order lowpass section in transposed direct form II.
struct LowpassSection {
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float z1 = 0.0f, z2 = 0.0f;

    static LowpassSection butterworth(float cutoff_hz, float sample_rate);
    float process(float x);
};

class PitchDetector {
public:
    PitchDetector(float sample_rate, const TrackerConfig& config, const TrackerGeometry& geometry);

    DetectorStep input_step(float x);
    // Reads the gate level and the key lock (scale and root note) of `settings`.
    Detection detect(const FollowerSettings& settings);
    // Clears the lowpass, the ring contents and the counters; the write position stays.
    void reset();

private:
    float oldest_hop_mean_square() const;

    TrackerConfig config_;
    float analysis_rate_;
    LowpassSection first_;
    LowpassSection second_;
    uint64_t decimation_;
    uint64_t decimation_count_ = 0;
    std::vector<float> ring_;      // N analysis samples
    uint64_t write_position_ = 0;  // the slot written next, also the oldest sample
    std::vector<float> window_;    // the ring unrolled, oldest first
    std::vector<float> difference_;
    uint64_t hop_;
    uint64_t hop_count_ = 0;
};

}  // namespace vorel::reference
