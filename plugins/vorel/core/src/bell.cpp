#include "vorel/core/bell.hpp"

#include <cmath>
#include <numbers>

namespace vorel::core {
namespace {

// Keeps the prewarped frequency finite and the tangent well away from its pole.
constexpr float k_lowest_relative_frequency = 1e-6f;
constexpr float k_highest_relative_frequency = 0.49f;
constexpr float k_lowest_q = 0.001f;

// std::fmax(x, floor) and std::fmin(x, ceiling) for a bound that is not
// NaN, without a library call: a NaN x gives the bound, as they do.
float at_least(float x, float floor) { return x > floor ? x : floor; }
float at_most(float x, float ceiling) { return x < ceiling ? x : ceiling; }

}  // namespace

BandCoefficients bell_coefficients(float sample_rate, float centre_hz, float q, float gain_db) {
    return bell_coefficients_of_tangent(bell_tangent(sample_rate, centre_hz), bell_shape(q, bell_amplitude(gain_db)));
}

float bell_amplitude(float gain_db) { return std::pow(10.0f, gain_db / 40.0f); }

BellShape bell_shape(float q, float a) {
    const float k = 1.0f / (at_least(q, k_lowest_q) * a);
    return {k, k * (a * a - 1.0f)};
}

float bell_tangent(float sample_rate, float centre_hz) {
    const float relative =
        at_most(at_least(centre_hz / sample_rate, k_lowest_relative_frequency), k_highest_relative_frequency);
    return std::tan(std::numbers::pi_v<float> * relative);
}

}  // namespace vorel::core
