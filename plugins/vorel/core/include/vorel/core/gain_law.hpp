#pragma once
// The per-band gain law: drawn gains shaped by Tilt and Odd/Even, the Between
// gain, and 0 dB beyond the shaped harmonics. Pure functions of a Settings record.
#include <array>
#include <cstddef>

#include "settings.hpp"

namespace vorel::core {

// A band on each harmonic, then one half-way above each.
inline constexpr std::size_t k_band_count = 2 * k_harmonic_count;
using BandGains = std::array<float, k_band_count>;

// Gain of harmonic k (1 = fundamental) in dB; 0 for k = 0, k > 32 and unshaped harmonics.
float effective_gain(const Settings& settings, unsigned harmonic);

// The 64 band targets in dB; all 0 while passing through.
BandGains target_gains(const Settings& settings, bool passing_through);

}  // namespace vorel::core
