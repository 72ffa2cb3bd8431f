#pragma once
// The analysis half of the tracker: lowpass and decimate the mono input into a
// ring holding one analysis window, and on request detect the pitch of that
// window as a key-locked note.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "frame.hpp"

#include "follower_settings.hpp"
#include "tracker_geometry.hpp"

namespace dsp {

enum class DetectionStatus : uint8_t {
    Pitched = 0,    // confidence at least 0.5; the note is valid and key-locked
    Unpitched = 1,  // loud enough, but no pitch or too little confidence
    Quiet = 2,      // the audio leaving the lookahead now is 6 dB below the gate
};

struct Detection {
    DetectionStatus status = DetectionStatus::Quiet;
    float value = 0.0f;  // Pitched: the note; otherwise the checked mean square
    // With the played-bass rules: the largest magnitude of the audio leaving
    // the lookahead now (the window's oldest hop); 0 otherwise and when Quiet.
    float peak = 0.0f;
    // With the played-bass rules, Pitched only: the normalised difference
    // also dips under 0.4 at half the period, so the note may be an octave up,
    // or else under 0.3 at a third of it, so the note may be a twelfth up.
    bool octave_up_fits = false;
    bool twelfth_up_fits = false;
    // With the played-bass rules, Pitched only: the note lies within 3
    // semitones of the lowest fundamental searched, where attacks often read.
    bool near_floor = false;
};

// One input sample after the lowpass, and whether it completed a hop.
struct DetectorStep {
    float lowpassed = 0.0f;
    bool hop_ended = false;
};

// Second-order filter section in transposed direct form II.
struct FilterSection {
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float z1 = 0.0f, z2 = 0.0f;

    static FilterSection butterworth_lowpass(float cutoff_hz, float sample_rate);
    static FilterSection butterworth_highpass(float cutoff_hz, float sample_rate);
    float process(float x) {
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

class PitchDetector {
public:
    PitchDetector(float sample_rate, const TrackerConfig& config, const TrackerGeometry& geometry);

    // The two lowpass sections in series; their state, to run a block ahead
    // and wind back to any frame of it.
    struct Lowpass {
        FilterSection first;
        FilterSection second;
    };

    DetectorStep input_step(float x) { return take(lowpass_.second.process(lowpass_.first.process(x))); }
    // The lowpass of the mono mix of `input` into `out` (at least as long):
    // the samples input_step would lowpass, in the same arithmetic.
    void lowpass(std::span<const Frame> input, Layout layout, std::span<float> out);
    // One sample that lowpass produced, on to decimation and the ring.
    DetectorStep take(float d) {
        if (++decimation_count_ < decimation_) return {d, false};
        decimation_count_ = 0;
        put(d);
        if (++write_position_ == ring_.size()) write_position_ = 0;
        if (++hop_count_ < hop_) return {d, false};
        hop_count_ = 0;
        return {d, true};
    }
    // Samples take accepts before the one that ends a hop.
    uint64_t frames_before_hop_end() const {
        return (decimation_ - decimation_count_ - 1) + decimation_ * (hop_ - hop_count_ - 1);
    }
    // Samples that lowpass produced, as many calls of take; fewer than
    // frames_before_hop_end, so no hop ends on them.
    void take_within_hop(std::span<const float> lowpassed);
    // Reads the gate level and the key lock (scale and root note) of `settings`.
    // Without `pitch` the window's pitch is not estimated: a window that is
    // not Quiet is Unpitched. With the played-bass rules and `attack` (the
    // follower is in an attack's first 100 ms), a window that reads no pitch
    // or a note near the floor is read again through a highpass that keeps
    // the attack's rumble under the lowest notes out, and that reading is
    // taken when it finds a note above the floor.
    Detection detect(const FollowerSettings& settings, bool pitch, bool attack = false);
    // Clears the lowpass, the ring contents and the counters; the write position stays.
    void reset();
    const Lowpass& lowpass_state() const { return lowpass_; }
    void restore(const Lowpass& state) { lowpass_ = state; }

private:
    float oldest_hop_mean_square() const;
    float oldest_hop_peak() const;
    bool shorter_period_fits(std::span<const float> difference, float frequency_hz, float divisor,
                             float threshold) const;
    // Stores an analysis sample at the write position, in both rings.
    void put(float d) {
        ring_[write_position_] = d;
        highpassed_ring_[write_position_] = highpass_[1].process(highpass_[0].process(d));
    }
    void unroll(const std::vector<float>& ring);

    TrackerConfig config_;
    float analysis_rate_;
    float floor_note_;  // with the played-bass rules, notes below this are near the floor
    Lowpass lowpass_;
    uint64_t decimation_;
    uint64_t decimation_count_ = 0;
    std::vector<float> ring_;  // N analysis samples
    // The analysis samples through the rumble highpass, in step with ring_.
    std::array<FilterSection, 2> highpass_;
    std::vector<float> highpassed_ring_;
    uint64_t write_position_ = 0;  // the slot written next, also the oldest sample
    std::vector<float> window_;    // the ring unrolled, oldest first
    std::vector<float> difference_;
    std::vector<float> highpassed_difference_;
    uint64_t hop_;
    uint64_t hop_count_ = 0;
};

}  // namespace dsp
