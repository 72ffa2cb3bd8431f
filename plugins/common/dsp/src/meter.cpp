#include "dsp/meter.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "dsp/cpu.hpp"
#include "dsp/saturating_cast.hpp"
#include "dsp/vector_io.hpp"

namespace dsp {

// One run of the recursions: the windowed block's samples and the states.
struct Meter::Goertzel {
    const float* first;
    const float* second;
    const float* window;
    std::size_t frames;
    const float* coefficients;
    float* s1[k_meter_signals];
    float* s2[k_meter_signals];
};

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

// The helpers below are always inlined into the kernels, so the vector
// calling convention they would otherwise have does not matter.
// s = c s1 + u - s2 for N vectors of harmonics and both signals, in the order
// of operations of one harmonic at a time. One signal after the other, so that
// its states stay in registers across the frames.
template <class V, std::size_t N>
[[gnu::always_inline]] inline void recurse(const Meter::Goertzel& g) {
    constexpr std::size_t width = sizeof(V) / sizeof(float);
    const float* const samples[k_meter_signals] = {g.first, g.second};
    for (std::size_t signal = 0; signal < k_meter_signals; ++signal) {
        V s1[N];
        V s2[N];
        for (std::size_t k = 0; k < N; ++k) {
            s1[k] = load_vector<V>(g.s1[signal] + k * width);
            s2[k] = load_vector<V>(g.s2[signal] + k * width);
        }
        const float* const x = samples[signal];
        for (std::size_t i = 0; i < g.frames; ++i) {
            const float u = x[i] * g.window[i];
#pragma GCC unroll 8
            for (std::size_t k = 0; k < N; ++k) {
                const V previous = s1[k];
                s1[k] = load_vector<V>(g.coefficients + k * width) * previous + u - s2[k];
                s2[k] = previous;
            }
        }
        for (std::size_t k = 0; k < N; ++k) {
            store_vector(g.s1[signal] + k * width, s1[k]);
            store_vector(g.s2[signal] + k * width, s2[k]);
        }
    }
}

// recurse for the first `harmonics`, rounded up to whole vectors.
template <class V, std::size_t... N>
[[gnu::always_inline]] inline void recurse_any(const Meter::Goertzel& g, std::size_t harmonics,
                                               std::index_sequence<N...>) {
    constexpr std::size_t width = sizeof(V) / sizeof(float);
    const std::size_t vectors = (harmonics + width - 1) / width;
    static_cast<void>(((vectors == N + 1 ? (recurse<V, N + 1>(g), true) : false) || ...));
}

void recurse_sse2(const Meter::Goertzel& g, std::size_t harmonics) {
    recurse_any<float __attribute__((vector_size(16)))>(g, harmonics,
                                                        std::make_index_sequence<k_meter_harmonics / 4>{});
}

#pragma GCC push_options
#pragma GCC target("avx")
void recurse_avx(const Meter::Goertzel& g, std::size_t harmonics) {
    recurse_any<float __attribute__((vector_size(32)))>(g, harmonics,
                                                        std::make_index_sequence<k_meter_harmonics / 8>{});
}
#pragma GCC pop_options

}  // namespace

Meter::Meter(float sample_rate, float window_ms)
    : sample_rate_(sample_rate),
      window_(periodic_hann(window_samples(sample_rate, window_ms))),
      recurse_(has_avx() ? recurse_avx : recurse_sse2) {
    for (Levels& levels : levels_) levels.fill(k_meter_floor_db);
}

void Meter::step(float first, float second, float fundamental_hz) { run({&first, 1}, {&second, 1}, fundamental_hz); }

void Meter::run(std::span<const float> first, std::span<const float> second, float fundamental_hz) {
    assert(first.size() == second.size() && first.size() <= frames_left());
    if (first.empty()) return;
    if (position_ == 0) start_block(fundamental_hz);
    // Harmonics that cannot be measured read the floor at the block end
    // whatever their states hold, so their recursions are left out.
    const Goertzel g{first.data(),
                     second.data(),
                     window_.data() + position_,
                     first.size(),
                     coefficients_.data(),
                     {s1_[0].data(), s1_[1].data()},
                     {s2_[0].data(), s2_[1].data()}};
    if (measured_ > 0) recurse_(g, measured_);
    position_ += first.size();
    if (position_ == window_.size()) {
        position_ = 0;
        finish_block();
    }
}

void Meter::reset() {
    position_ = 0;
    for (Levels& levels : levels_) levels.fill(k_meter_floor_db);
}

void Meter::start_block(float fundamental_hz) {
    fundamental_ = fundamental_hz;
    measured_ = 0;
    for (std::size_t k = 0; k < k_meter_harmonics; ++k) {
        if (measurable(k)) measured_ = k + 1;
        const auto harmonic = static_cast<float>(k + 1);
        coefficients_[k] = measurable(k) ? 2.0f * std::cos(k_two_pi * harmonic * fundamental_ / sample_rate_) : 0.0f;
    }
    s1_ = {};
    s2_ = {};
}

void Meter::finish_block() {
    // 4 / N undoes the Hann window's coherent gain of 0.5 and the one-sided
    // spectrum's factor 2: a sine of amplitude A on a harmonic reads 20 log10(A).
    const auto n = static_cast<float>(window_.size());
    for (std::size_t signal = 0; signal < k_meter_signals; ++signal) {
        const auto& s1 = s1_[signal];
        const auto& s2 = s2_[signal];
        for (std::size_t k = 0; k < k_meter_harmonics; ++k) {
            if (!measurable(k)) {
                levels_[signal][k] = k_meter_floor_db;
                continue;
            }
            const float p = s1[k] * s1[k] + s2[k] * s2[k] - coefficients_[k] * s1[k] * s2[k];
            const float amplitude = 4.0f * std::sqrt(std::fmax(p, 0.0f)) / n;
            levels_[signal][k] = 20.0f * std::log10(std::fmax(amplitude, k_amplitude_floor));
        }
    }
}

// The harmonic lies below 0.45 of the rate for the latched fundamental.
bool Meter::measurable(std::size_t index) const {
    return fundamental_ > 0.0f &&
           static_cast<float>(index + 1) * fundamental_ < k_highest_harmonic_share * sample_rate_;
}

}  // namespace dsp
