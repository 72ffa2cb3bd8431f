#include "dsp/pitch_estimator.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "dsp/cpu.hpp"
#include "dsp/saturating_cast.hpp"
#include "dsp/vector_io.hpp"

namespace dsp {
namespace {

// A window quieter than this per sample has no pitch.
constexpr float k_silence_per_sample = 1e-9f;
// Below this the parabola through three lags is too flat to refine.
constexpr float k_flat_parabola = 1e-12f;

struct LagRange {
    std::size_t shortest = 0;
    std::size_t longest = 0;
};

LagRange lag_range(float rate, float min_hz, float max_hz, std::size_t difference_length) {
    LagRange lags;
    const auto longest = saturating_cast<uint64_t>(std::ceil(rate / min_hz));
    const std::size_t buffer_limit = difference_length >= 2 ? difference_length - 2 : 0;
    lags.longest = std::min<uint64_t>(longest, buffer_limit);
    lags.shortest = saturating_cast<uint64_t>(std::floor(rate / max_hz));
    if (lags.shortest < 3) lags.shortest = 2;
    return lags;
}

float energy(std::span<const float> x) {
    float sum = 0.0f;
    for (float v : x) sum += v * v;
    return sum;
}

// The helpers below are always inlined into the kernels, so the vector
// calling convention they would otherwise have does not matter.
// d(tau) = sum over k < width of (x[k] - x[k + tau])^2 for tau = first..last.
// Lags are summed side by side, four vectors of them at a time, each lag's sum
// still running over k in order, so blocking the lags changes no result.
template <class V>
[[gnu::always_inline]] inline void sum_differences(const float* x, std::size_t width, std::size_t first,
                                                   std::size_t last, float* out) {
    constexpr std::size_t lanes = sizeof(V) / sizeof(float);
    std::size_t tau = first;
    for (; tau + 4 * lanes <= last + 1; tau += 4 * lanes) {
        V s0{}, s1{}, s2{}, s3{};
        for (std::size_t k = 0; k < width; ++k) {
            const float xk = x[k];
            const float* shifted = x + k + tau;
            const V d0 = xk - load_vector<V>(shifted);
            const V d1 = xk - load_vector<V>(shifted + lanes);
            const V d2 = xk - load_vector<V>(shifted + 2 * lanes);
            const V d3 = xk - load_vector<V>(shifted + 3 * lanes);
            s0 += d0 * d0;
            s1 += d1 * d1;
            s2 += d2 * d2;
            s3 += d3 * d3;
        }
        // Stored one by one: a loop over the four would take their addresses
        // and keep one of them in memory throughout the sums.
        store_vector(out + tau, s0);
        store_vector(out + tau + lanes, s1);
        store_vector(out + tau + 2 * lanes, s2);
        store_vector(out + tau + 3 * lanes, s3);
    }
    for (; tau + lanes <= last + 1; tau += lanes) {
        V sum{};
        for (std::size_t k = 0; k < width; ++k) {
            const V delta = x[k] - load_vector<V>(x + k + tau);
            sum += delta * delta;
        }
        store_vector(out + tau, sum);
    }
    for (; tau <= last; ++tau) {
        float sum = 0.0f;
        for (std::size_t k = 0; k < width; ++k) {
            const float delta = x[k] - x[k + tau];
            sum += delta * delta;
        }
        out[tau] = sum;
    }
}

void differences_sse2(const float* x, std::size_t width, std::size_t first, std::size_t last, float* out) {
    sum_differences<float __attribute__((vector_size(16)))>(x, width, first, last, out);
}

#pragma GCC push_options
#pragma GCC target("avx")
void differences_avx(const float* x, std::size_t width, std::size_t first, std::size_t last, float* out) {
    sum_differences<float __attribute__((vector_size(32)))>(x, width, first, last, out);
}
#pragma GCC pop_options

// Chosen when the library loads, never on the audio thread.
const auto k_differences = has_avx() ? differences_avx : differences_sse2;

// The normalised differences d'(0) = 1, d'(tau) = d(tau) * tau / (d(1) + ... +
// d(tau)), computed a block of lags at a time as the search reaches them:
// lags past the chosen one are never summed.
class Differences {
public:
    Differences(std::span<const float> x, std::size_t width, std::size_t longest, std::span<float> d)
        : x_(x), width_(width), longest_(longest), d_(d) {
        d_[0] = 1.0f;
    }

    // d'(tau), tau <= longest + 1.
    float operator[](std::size_t tau) {
        if (tau >= ready_) extend(tau);
        return d_[tau];
    }

private:
    static constexpr std::size_t k_block = 32;  // lags summed at once

    void extend(std::size_t tau) {
        const std::size_t last = std::min(longest_ + 1, std::max(tau, ready_ + k_block - 1));
        k_differences(x_.data(), width_, ready_, last, d_.data());
        for (; ready_ <= last; ++ready_) {
            running_ += d_[ready_];
            d_[ready_] = running_ > 0.0f ? d_[ready_] * static_cast<float>(ready_) / running_ : 1.0f;
        }
    }

    std::span<const float> x_;
    std::size_t width_;
    std::size_t longest_;
    std::span<float> d_;
    std::size_t ready_ = 1;  // d' holds lags 0 .. ready_ - 1
    float running_ = 0.0f;
};

// The first lag below the threshold, walked on down to the bottom of its dip;
// `lags.longest` when no lag passes.
std::size_t first_dip(Differences& d, LagRange lags) {
    for (std::size_t tau = lags.shortest; tau < lags.longest; ++tau) {
        if (!(d[tau] < k_difference_threshold)) continue;
        while (tau + 1 < lags.longest && d[tau + 1] < d[tau]) ++tau;
        return tau;
    }
    return lags.longest;
}

// Total order with every NaN above every number.
bool sorts_before(float a, float b) {
    if (std::isnan(a)) return false;
    return std::isnan(b) || a < b;
}

// The first lag holding the smallest value.
std::size_t deepest_lag(Differences& d, LagRange lags) {
    std::size_t best = lags.shortest;
    for (std::size_t tau = lags.shortest + 1; tau < lags.longest; ++tau) {
        if (sorts_before(d[tau], d[best])) best = tau;
    }
    return best;
}

// Vertex offset of the parabola through the neighbours of `tau`, within one lag.
float parabolic_shift(Differences& d, std::size_t tau) {
    const float p = d[tau - 1];
    const float q = d[tau];
    const float s = d[tau + 1];
    const float den = (p - 2.0f * q) + s;
    if (!(std::fabs(den) > k_flat_parabola)) return 0.0f;
    return std::clamp(0.5f * (p - s) / den, -1.0f, 1.0f);
}

}  // namespace

PitchEstimate estimate_pitch(std::span<const float> window, float rate, float min_hz, float max_hz,
                             std::span<float> difference) {
    const LagRange lags = lag_range(rate, min_hz, max_hz, difference.size());
    if (lags.longest <= lags.shortest + 2) return {};
    if (window.size() < lags.longest + 2) return {};
    const std::size_t width = window.size() - lags.longest - 1;
    if (width < lags.longest) return {};
    if (static_cast<float>(width) * k_silence_per_sample > energy(window.first(width))) return {};

    Differences d(window, width, lags.longest, difference);
    std::size_t tau = first_dip(d, lags);
    if (tau == lags.longest) {
        tau = deepest_lag(d, lags);
        if (d[tau] > k_fallback_limit) return {};
    }
    const float shift = parabolic_shift(d, tau);
    const float q = d[tau];
    return {true, rate / (static_cast<float>(tau) + shift), std::clamp(1.0f - q, 0.0f, 1.0f)};
}

}  // namespace dsp
