/*
 * Pins the gain law. effective_gain gives the dB a harmonic gets from its own gain plus the tilt
 * and odd/even macros, within limits. target_gains builds the full array of band targets from it.
 * A table of named cases runs through one parameterised test; each case changes the default
 * Settings and checks one harmonic to within 1e-4 dB. The target tests then tie the first 32
 * entries to effective_gain and the upper 32 to the between gain, and show that pass-through
 * flattens only the targets.
 */
#include "vorel/core/gain_law.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace vorel::core {
namespace {

struct EffectiveCase {
    const char* name;
    std::function<void(Settings&)> change;
    unsigned harmonic;
    float expected_db;
};

// Makes gtest print a failing case by its name rather than its raw contents.
void PrintTo(const EffectiveCase& c, std::ostream* os) { *os << c.name; }

class EffectiveGain : public ::testing::TestWithParam<EffectiveCase> {};

TEST_P(EffectiveGain, ShapesAndLimits) {
    Settings settings;
    GetParam().change(settings);
    // The 1e-4 dB tolerance covers float rounding in terms such as 3 * log2(3).
    EXPECT_NEAR(effective_gain(settings, GetParam().harmonic), GetParam().expected_db, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    GainLaw, EffectiveGain,
    ::testing::Values(EffectiveCase{"defaults_flat", [](Settings&) {}, 5, 0.0f},
                      EffectiveCase{"tilt_pivots_on_fundamental", [](Settings& s) { s.tilt = 3.0f; }, 1, 0.0f},
                      EffectiveCase{"tilt_per_octave_k2", [](Settings& s) { s.tilt = 3.0f; }, 2, 3.0f},
                      EffectiveCase{"tilt_per_octave_k3", [](Settings& s) { s.tilt = 3.0f; }, 3, 4.7549f},
                      EffectiveCase{"tilt_per_octave_k32",
                                    [](Settings& s) {
                                        // Tilt is applied per octave above the fundamental.
                                        // Harmonic 32 is 5 octaves up, so 3 dB gives 15 dB;
                                        // harmonic 3 gets 3 * log2(3), about 4.7549 dB.
                                        s.harmonics = 32;
                                        s.tilt = 3.0f;
                                    },
                                    32, 15.0f},
                      EffectiveCase{"odd_raised", [](Settings& s) { s.odd_even = 6.0f; }, 1, 3.0f},
                      EffectiveCase{"even_lowered", [](Settings& s) { s.odd_even = 6.0f; }, 4, -3.0f},
                      EffectiveCase{"negative_odd_even_reverses", [](Settings& s) { s.odd_even = -6.0f; }, 7, -3.0f},
                      EffectiveCase{"limited_to_plus_18",
                                    [](Settings& s) {
                                        // Harmonic 32 gets its own 12 dB plus 12 dB times 5
                                        // octaves of tilt, 72 dB in all, which is limited to +18.
                                        s.harmonics = 32;
                                        s.gains[31] = 12.0f;
                                        s.tilt = 12.0f;
                                    },
                                    32, 18.0f},
                      EffectiveCase{"fundamental_below_limit",
                                    [](Settings& s) {
                                        // At the fundamental, tilt adds nothing, so the 12 dB
                                        // stays inside the limit.
                                        s.gains[0] = 12.0f;
                                        s.tilt = 12.0f;
                                    },
                                    1, 12.0f},
                      EffectiveCase{"limited_to_minus_30",
                                    [](Settings& s) {
                                        // Harmonic 2 gets -24 dB, plus -12 dB of tilt for one
                                        // octave, plus -6 dB (half of odd_even, lowered for even
                                        // harmonics): -42 dB, limited to -30.
                                        s.gains.fill(-24.0f);
                                        s.tilt = -12.0f;
                                        s.odd_even = 12.0f;
                                    },
                                    2, -30.0f},
                      EffectiveCase{"odd_inside_limits",
                                    [](Settings& s) {
                                        // Harmonic 1 gets -24 dB, no tilt and +6 dB for being odd:
                                        // -18 dB, inside the limits.
                                        s.gains.fill(-24.0f);
                                        s.tilt = -12.0f;
                                        s.odd_even = 12.0f;
                                    },
                                    1, -18.0f},
                      EffectiveCase{"beyond_shaped_harmonics",
                                    [](Settings& s) {
                                        // gains[8] belongs to harmonic 9, which is beyond the 8
                                        // shaped harmonics, so it is ignored and harmonic 9 gets 0
                                        // dB.
                                        s.harmonics = 8;
                                        s.gains[8] = -12.0f;
                                    },
                                    9, 0.0f},
                      EffectiveCase{"last_shaped_harmonic",
                                    [](Settings& s) {
                                        // gains[7] is harmonic 8, the last one shaped, so its -12
                                        // dB counts.
                                        s.harmonics = 8;
                                        s.gains[7] = -12.0f;
                                    },
                                    8, -12.0f},
                      EffectiveCase{"harmonic_0", [](Settings& s) { s.gains.fill(-6.0f); }, 0, 0.0f},
                      EffectiveCase{"harmonic_33",
                                    [](Settings& s) {
                                        // Harmonics 0 and 33 lie outside 1 to 32 and come back as
                                        // 0 dB whatever the settings.
                                        s.harmonics = 32;
                                        s.tilt = 6.0f;
                                    },
                                    33, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TargetGains, DefaultsAreFlat) {
    for (float target : target_gains(Settings{}, false)) EXPECT_EQ(target, 0.0f);
}

TEST(TargetGains, HarmonicsAndBetweenBandsUpToTheShapedCount) {
    Settings s;
    s.harmonics = 8;
    s.gains.fill(-6.0f);
    s.odd_even = 4.0f;
    s.between = -24.0f;
    const BandGains targets = target_gains(s, false);
    for (unsigned k = 1; k <= 32; ++k) {
        SCOPED_TRACE(k);
        // The first 32 targets are the effective harmonic gains. The upper 32 are the between
        // bands: set to between up to the shaped count and flat above it.
        EXPECT_EQ(targets[k - 1], effective_gain(s, k));
        EXPECT_EQ(targets[32 + k - 1], k <= 8 ? -24.0f : 0.0f);
    }
    // -6 dB with odd_even 4 gives -6 + 2 = -4 for harmonic 1 and -6 - 2 = -8 for harmonic 2.
    EXPECT_EQ(targets[0], -4.0f);
    EXPECT_EQ(targets[1], -8.0f);
}

TEST(TargetGains, PassingThroughIsFlatWhileTheEffectiveGainsStayShaped) {
    Settings s;
    s.gains.fill(-12.0f);
    s.between = 6.0f;
    // Passing true, for pass-through, makes every target 0 dB, yet effective_gain still reports
    // the shaped -12 dB.
    for (float target : target_gains(s, true)) EXPECT_EQ(target, 0.0f);
    EXPECT_EQ(effective_gain(s, 3), -12.0f);
}

}  // namespace
}  // namespace vorel::core
