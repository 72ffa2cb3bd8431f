#pragma once
// One pitch estimate of a window: cumulative mean normalised difference with an
// absolute threshold and parabolic refinement of the chosen lag.
#include <span>

namespace dsp {

struct PitchEstimate {
    bool found = false;
    float frequency_hz = 0.0f;  // meaningful only when found
    float confidence = 0.0f;    // 0..1, meaningful only when found
};

// A lag whose normalised difference falls below this is taken as the period.
inline constexpr float k_difference_threshold = 0.15f;
// Without such a lag the deepest dip is used, unless it lies above this.
inline constexpr float k_fallback_limit = 0.35f;

// Estimates the fundamental of `window` sampled at `rate`, searching lags for
// min_hz..max_hz. Writes normalised differences into `difference`, whose
// length bounds the longest lag (length - 2): those of the lags up to the one
// after the chosen lag, or of every lag when none dips under the threshold;
// nothing else is touched.
PitchEstimate estimate_pitch(std::span<const float> window, float rate, float min_hz, float max_hz,
                             std::span<float> difference);

}  // namespace dsp
