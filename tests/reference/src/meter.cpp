#include "reference/meter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "dsp/saturating_cast.hpp"

namespace vorel::reference {
namespace {

constexpr uint32_t k_shortest_window = 64;
constexpr float k_highest_harmonic_share = 0.45f;  // of the sample rate
constexpr float k_amplitude_floor = 1e-6f;         // -120 dB
constexpr float k_two_pi = 2.0f * std::numbers::pi_v<float>;

std::vector<float> periodic_hann(std::size_t length) {
    std::vector<float> w(length);
    const auto n = static_cast<float>(length);
    for (std::size_t i = 0; i < length; ++i) {
        w[i] = 0.5f - 0.5f * std::cos(k_two_pi * static_cast<float>(i) / n);
    }
    return w;
}

std::size_t window_samples(float sample_rate, float window_ms) {
    return std::max(k_shortest_window, saturating_cast<uint32_t>(window_ms * sample_rate * 0.001f));
}

}  // namespace

Meter::Meter(float sample_rate, float window_ms)
    : sample_rate_(sample_rate), window_(periodic_hann(window_samples(sample_rate, window_ms))) {
    levels_.fill(k_meter_floor_db);
}

void Meter::step(float x, float fundamental_hz) {
    if (position_ == 0) start_block(fundamental_hz);
    const float u = x * window_[position_];
    // No branches here: the 32 recursions run side by side in vector registers.
    for (std::size_t k = 0; k < k_meter_harmonics; ++k) {
        const float s = coefficients_[k] * s1_[k] + u - s2_[k];
        s2_[k] = s1_[k];
        s1_[k] = s;
    }
    if (++position_ == window_.size()) {
        position_ = 0;
        finish_block();
    }
}

void Meter::reset() {
    position_ = 0;
    levels_.fill(k_meter_floor_db);
}

void Meter::start_block(float fundamental_hz) {
    fundamental_ = fundamental_hz;
    for (std::size_t k = 0; k < k_meter_harmonics; ++k) {
        const auto harmonic = static_cast<float>(k + 1);
        coefficients_[k] = measurable(k) ? 2.0f * std::cos(k_two_pi * harmonic * fundamental_ / sample_rate_) : 0.0f;
    }
    s1_.fill(0.0f);
    s2_.fill(0.0f);
}

void Meter::finish_block() {
    // 4 / N undoes the Hann window's coherent gain of 0.5 and the one-sided
    // spectrum's factor 2: a sine of amplitude A on a harmonic reads 20 log10(A).
    const auto n = static_cast<float>(window_.size());
    for (std::size_t k = 0; k < k_meter_harmonics; ++k) {
        if (!measurable(k)) {
            levels_[k] = k_meter_floor_db;
            continue;
        }
        const float p = s1_[k] * s1_[k] + s2_[k] * s2_[k] - coefficients_[k] * s1_[k] * s2_[k];
        const float amplitude = 4.0f * std::sqrt(std::fmax(p, 0.0f)) / n;
        levels_[k] = 20.0f * std::log10(std::fmax(amplitude, k_amplitude_floor));
    }
}

// The harmonic lies below 0.45 of the rate for the latched fundamental.
bool Meter::measurable(std::size_t index) const {
    return fundamental_ > 0.0f &&
           static_cast<float>(index + 1) * fundamental_ < k_highest_harmonic_share * sample_rate_;
}

}  // namespace vorel::reference
