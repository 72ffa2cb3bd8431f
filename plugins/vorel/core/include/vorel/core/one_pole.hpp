#pragma once
// One-pole smoothing, the engine's only kind: value += (target - value) * c.
#include <cmath>

namespace vorel::core {

// c = 1 - e^(-1 / n) for a time constant of n smoother updates (n > 0).
inline float one_pole_coefficient(float updates_per_time_constant) {
    return 1.0f - std::exp(-1.0f / updates_per_time_constant);
}

inline void approach(float& value, float target, float coefficient) { value += (target - value) * coefficient; }

}  // namespace vorel::core
