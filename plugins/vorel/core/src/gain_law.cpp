#include "vorel/core/gain_law.hpp"

#include <algorithm>
#include <cmath>

namespace vorel::core {
namespace {

// An effective harmonic gain may reach past the drawn range once the macros add up.
constexpr float k_lowest_effective_db = -30.0f;
constexpr float k_highest_effective_db = 18.0f;

// Odd harmonics (the fundamental included) take half of Odd/Even, even ones lose half.
float odd_even_share(unsigned harmonic) { return harmonic % 2 == 1 ? 0.5f : -0.5f; }

float shaped_gain(const Settings& settings, unsigned harmonic) {
    const float tilted = std::log2(static_cast<float>(harmonic)) * settings.tilt + settings.gains[harmonic - 1];
    const float g = tilted + odd_even_share(harmonic) * settings.odd_even;
    return std::fmin(k_highest_effective_db, std::fmax(k_lowest_effective_db, g));
}

}  // namespace

float effective_gain(const Settings& settings, unsigned harmonic) {
    // harmonic - 1 wraps for harmonic 0, which therefore counts as unshaped.
    if (harmonic > k_harmonic_count || harmonic - 1u >= settings.harmonics) return 0.0f;
    return shaped_gain(settings, harmonic);
}

BandGains target_gains(const Settings& settings, bool passing_through) {
    BandGains targets{};
    if (passing_through) return targets;
    const unsigned shaped = std::min<uint32_t>(settings.harmonics, k_harmonic_count);
    for (unsigned k = 1; k <= shaped; ++k) {
        targets[k - 1] = shaped_gain(settings, k);
        targets[k_harmonic_count + k - 1] = settings.between;
    }
    return targets;
}

}  // namespace vorel::core
