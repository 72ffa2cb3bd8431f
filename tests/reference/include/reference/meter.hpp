#pragma once
// Levels of the first 32 harmonics of a fundamental: one Goertzel recursion
// per harmonic over Hann-windowed blocks. The fundamental is latched at each
// block start and the readings change only when a block completes.
#include <array>
#include <cstddef>
#include <vector>
#include "reference/shared.hpp"

namespace vorel::reference {

inline constexpr std::size_t k_meter_harmonics = 32;
inline constexpr float k_meter_floor_db = -120.0f;  // also marks a harmonic without a reading

class Meter {
public:
    // The window lasts window_ms, at least 64 samples.
    Meter(float sample_rate, float window_ms);

    // One sample; a fundamental of 0 or below means no note.
    void step(float x, float fundamental_hz);
    // Restarts the block; every harmonic reads the floor.
    void reset();

    // dB of harmonics 1 to 32 from the last complete block.
    const std::array<float, k_meter_harmonics>& levels() const { return levels_; }
    std::size_t window_length() const { return window_.size(); }

private:
    void start_block(float fundamental_hz);
    void finish_block();
    bool measurable(std::size_t index) const;  // index k - 1 of harmonic k

    float sample_rate_;
    std::vector<float> window_;  // periodic Hann
    std::size_t position_ = 0;
    float fundamental_ = 0.0f;  // latched at the block start

    // Index k - 1 holds harmonic k.
    alignas(16) std::array<float, k_meter_harmonics> coefficients_{};
    alignas(16) std::array<float, k_meter_harmonics> s1_{};
    alignas(16) std::array<float, k_meter_harmonics> s2_{};
    std::array<float, k_meter_harmonics> levels_{};
};

}  // namespace vorel::reference
