#pragma once
// Float-to-unsigned conversion that truncates and saturates: NaN and negative
// values give 0, values beyond the type's range give its maximum.
#include <concepts>
#include <limits>

namespace dsp {

template <std::unsigned_integral Int>
constexpr Int saturating_cast(float value) {
    if (!(value > 0.0f)) return 0;  // NaN included
    // The type's maximum + 1 is a power of two and exact in float.
    constexpr float limit = static_cast<float>(std::numeric_limits<Int>::max() / 2 + 1) * 2.0f;
    if (value >= limit) return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

}  // namespace dsp
