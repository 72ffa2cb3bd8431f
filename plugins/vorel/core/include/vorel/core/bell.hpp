#pragma once
// One trapezoidal state-variable bell: its coefficients and its per-sample step.
// The gain at the centre is exactly the requested dB; far from it, unity.

namespace vorel::core {

struct BandCoefficients {
    // The state update.
    float a1 = 1.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
    // The output mix of input, band-pass and low-pass terms.
    float m0 = 1.0f;
    float m1 = 0.0f;
    float m2 = 0.0f;
};

// The two integrator states of one band on one channel.
struct BandState {
    float s1 = 0.0f;
    float s2 = 0.0f;
};

// What a bell's coefficients take from its quality and amplitude, whatever its centre.
struct BellShape {
    float k = 1.0f;   // 1 / (q a), q at least 0.001
    float m1 = 0.0f;  // k (a^2 - 1)
};

// Bell at centre_hz with quality q and gain_db, for sample_rate.
BandCoefficients bell_coefficients(float sample_rate, float centre_hz, float q, float gain_db);
// The same bell in parts, for a caller that keeps the shape while only the
// centre moves, or computes the tangents of many bells before the rest:
// bell_coefficients_of_tangent(bell_tangent(sample_rate, centre_hz),
// bell_shape(q, bell_amplitude(gain_db))).
BellShape bell_shape(float q, float amplitude);
// 10^(gain_db / 40): the amplitude a of a bell of gain_db.
float bell_amplitude(float gain_db);
// tan(pi centre / rate), the centre kept between 1e-6 and 0.49 of the rate.
float bell_tangent(float sample_rate, float centre_hz);

// The bell of tangent w and that shape.
inline BandCoefficients bell_coefficients_of_tangent(float w, const BellShape& shape) {
    BandCoefficients c;
    c.a1 = 1.0f / (1.0f + w * (w + shape.k));
    c.a2 = w * c.a1;
    c.a3 = w * c.a2;
    c.m0 = 1.0f;
    c.m1 = shape.m1;
    c.m2 = 0.0f;
    return c;
}

inline float run_band(const BandCoefficients& c, BandState& state, float y) {
    const float d = y - state.s2;
    const float bp = c.a1 * state.s1 + c.a2 * d;
    const float lp = state.s2 + c.a2 * state.s1 + c.a3 * d;
    state.s1 = 2.0f * bp - state.s1;
    state.s2 = 2.0f * lp - state.s2;
    return c.m0 * y + c.m1 * bp + c.m2 * lp;
}

}  // namespace vorel::core
