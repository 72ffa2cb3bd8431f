#include "vorel/core/bell.hpp"

#include <cmath>
#include <numbers>

namespace vorel::core {
namespace {

// Keeps the prewarped frequency finite and the tangent well away from its pole.
constexpr float k_lowest_relative_frequency = 1e-6f;
constexpr float k_highest_relative_frequency = 0.49f;
constexpr float k_lowest_q = 0.001f;

}  // namespace

BandCoefficients bell_coefficients(float sample_rate, float centre_hz, float q, float gain_db) {
    return bell_coefficients_at_amplitude(sample_rate, centre_hz, q, bell_amplitude(gain_db));
}

float bell_amplitude(float gain_db) { return std::pow(10.0f, gain_db / 40.0f); }

BandCoefficients bell_coefficients_at_amplitude(float sample_rate, float centre_hz, float q, float a) {
    const float relative =
        std::fmin(k_highest_relative_frequency, std::fmax(k_lowest_relative_frequency, centre_hz / sample_rate));
    const float w = std::tan(std::numbers::pi_v<float> * relative);
    const float k = 1.0f / (std::fmax(q, k_lowest_q) * a);
    BandCoefficients c;
    c.a1 = 1.0f / (1.0f + w * (w + k));
    c.a2 = w * c.a1;
    c.a3 = w * c.a2;
    c.m0 = 1.0f;
    c.m1 = k * (a * a - 1.0f);
    c.m2 = 0.0f;
    return c;
}

}  // namespace vorel::core
