// A bell from a kept shape and its tangent against the reference's bell computed in one go:
// identical bits for centres inside and outside the clamped range (a NaN
// centre too), qualities below the floor or NaN, cuts, boosts and 0 dB.
#include "vorel/core/bell.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>

#include "reference/bell.hpp"

namespace vorel::core {
namespace {

TEST(Bell, CoefficientsOfAKeptShapeAreTheReferenceBell) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const float rates[] = {44100.0f, 96000.0f};
    const float centres[] = {0.0f, 1e-3f, 0.04f, 27.5f, 440.0f, 12345.6f, 21000.0f, 47000.0f, 1e9f, nan};
    const float qs[] = {0.0f, 1e-4f, 0.001f, 0.7f, 25.0f, 3200.0f, nan};
    const float gains[] = {-60.0f, -6.5f, -0.0f, 0.0f, 1e-3f, 12.0f, 24.0f};
    for (const float rate : rates) {
        for (const float gain : gains) {
            for (const float q : qs) {
                const BellShape shape = bell_shape(q, bell_amplitude(gain));
                for (const float centre : centres) {
                    const BandCoefficients got = bell_coefficients_of_tangent(bell_tangent(rate, centre), shape);
                    const reference::BandCoefficients want = reference::bell_coefficients(rate, centre, q, gain);
                    using Bits = std::array<uint32_t, 6>;
                    const Bits got_bits =
                        std::bit_cast<Bits>(std::array{got.a1, got.a2, got.a3, got.m0, got.m1, got.m2});
                    const Bits want_bits =
                        std::bit_cast<Bits>(std::array{want.a1, want.a2, want.a3, want.m0, want.m1, want.m2});
                    ASSERT_EQ(got_bits, want_bits)
                        << "rate " << rate << ", centre " << centre << ", q " << q << ", gain " << gain;
                }
            }
        }
    }
}

}  // namespace
}  // namespace vorel::core
