#pragma once
// Floating-point-to-unsigned conversion that truncates and saturates: NaN and
// negative values give 0, values beyond the type's range give its maximum.
#include <concepts>
#include <limits>

namespace dsp {

template <std::unsigned_integral Int, std::floating_point Float>
constexpr Int saturating_cast(Float value) {
    if (!(value > Float{0})) return 0;  // NaN included
    // The type's maximum + 1 is a power of two and exact in every floating type.
    constexpr Float limit = static_cast<Float>(std::numeric_limits<Int>::max() / 2 + 1) * Float{2};
    if (value >= limit) return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

}  // namespace dsp
