#include "vorel/core/settings.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vorel {
namespace {

// A value whose exponent bits are all ones (an infinity or NaN) is not finite.
bool finite_bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7F800000u) != 0x7F800000u;
}

bool within(float value, float low, float high) { return value >= low && value <= high; }

struct Range {
    float low;
    float high;
};

constexpr Range k_gain_range{k_lowest_gain, k_highest_gain};
constexpr Range k_tilt_range{-12.0f, 12.0f};
constexpr Range k_odd_even_range{-12.0f, 12.0f};
constexpr Range k_between_range{-24.0f, 12.0f};
constexpr Range k_width_range{5.0f, 50.0f};
constexpr Range k_smooth_range{0.0f, 100.0f};
constexpr Range k_gate_range{-60.0f, -20.0f};
constexpr Range k_mix_range{0.0f, 100.0f};
constexpr Range k_output_range{-12.0f, 12.0f};
constexpr uint32_t k_fewest_harmonics = 8;
constexpr uint32_t k_most_harmonics = 32;

bool within(float value, Range range) { return within(value, range.low, range.high); }

bool all_finite(const Settings& s) {
    for (float g : s.gains) {
        if (!finite_bits(g)) return false;
    }
    for (float v : {s.tilt, s.odd_even, s.between, s.width, s.smooth, s.gate, s.mix, s.output}) {
        if (!finite_bits(v)) return false;
    }
    return true;
}

bool all_in_range(const Settings& s) {
    for (float g : s.gains) {
        if (!within(g, k_gain_range)) return false;
    }
    return within(s.tilt, k_tilt_range) && within(s.odd_even, k_odd_even_range) &&
           within(s.between, k_between_range) && within(s.width, k_width_range) &&
           within(s.smooth, k_smooth_range) && within(s.gate, k_gate_range) &&
           within(s.mix, k_mix_range) && within(s.output, k_output_range) &&
           s.harmonics >= k_fewest_harmonics && s.harmonics <= k_most_harmonics;
}

}  // namespace

dsp::Status validate(const Settings& settings) {
    if (!all_finite(settings)) return dsp::Status::fail("non-finite setting");
    if (auto pitch = dsp::validate(settings.pitch); !pitch) return pitch;
    if (!all_in_range(settings)) return dsp::Status::fail("setting out of range");
    return dsp::Status::ok();
}

}  // namespace vorel
