#pragma once
// Levels of the first 32 harmonics of a fundamental in two signals at once
// (the engine measures its input and its output): one Goertzel recursion per
// harmonic and signal over Hann-windowed blocks. The fundamental is latched at
// each block start and the readings change only when a block completes.
#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace dsp {

inline constexpr std::size_t k_meter_harmonics = 32;
inline constexpr std::size_t k_meter_signals = 2;
inline constexpr float k_meter_floor_db = -120.0f;  // also marks a harmonic without a reading

class Meter {
public:
    using Levels = std::array<float, k_meter_harmonics>;

    // The window lasts window_ms, at least 64 samples.
    Meter(float sample_rate, float window_ms);

    // One sample of each signal; a fundamental of 0 or below means no note.
    void step(float first, float second, float fundamental_hz);
    // Samples of both signals, at most frames_left() of them: as many calls of
    // step, where only the fundamental at a block start counts.
    void run(std::span<const float> first, std::span<const float> second, float fundamental_hz);
    // Restarts the block; every harmonic reads the floor.
    void reset();

    // Whether run with this fundamental uses the samples at all: not while no
    // harmonic of the block's fundamental can be measured.
    bool listens(float fundamental_hz) const { return position_ == 0 ? fundamental_hz > 0.0f : measured_ > 0; }
    // Samples until the current block completes.
    std::size_t frames_left() const { return window_.size() - position_; }
    // dB of harmonics 1 to 32 of signal 0 or 1 from the last complete block.
    const Levels& levels(std::size_t signal) const { return levels_[signal]; }
    std::size_t window_length() const { return window_.size(); }

    struct Goertzel;

private:
    void start_block(float fundamental_hz);
    void finish_block();
    bool measurable(std::size_t index) const;  // index k - 1 of harmonic k

    float sample_rate_;
    std::vector<float> window_;  // periodic Hann
    std::size_t position_ = 0;
    float fundamental_ = 0.0f;                                 // latched at the block start
    std::size_t measured_ = 0;                                 // harmonics 1 .. measured_ lie below 0.45 of the rate
    void (*recurse_)(const Goertzel&, std::size_t harmonics);  // the widest the CPU runs

    // Index k - 1 holds harmonic k; the coefficients serve both signals.
    alignas(16) std::array<float, k_meter_harmonics> coefficients_{};
    alignas(16) std::array<std::array<float, k_meter_harmonics>, k_meter_signals> s1_{};
    alignas(16) std::array<std::array<float, k_meter_harmonics>, k_meter_signals> s2_{};
    std::array<Levels, k_meter_signals> levels_{};
};

}  // namespace dsp
