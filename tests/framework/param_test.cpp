// Parameter ids, scales and saved values.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "framework/param.hpp"

namespace framework {
namespace {

// Each row pins the id a parameter string must hash to, so any change to param_clap_id fails with
// the string that moved printed beside it.
TEST(FrameworkParamId, IsTheStringHashWithTheTopBitCleared) {
    const std::pair<const char*, clap_id> cases[] = {
        {"source", 1250977819},    {"note", 3387378},        {"scale", 109250890},    {"bends", 93622874},
        {"tilt", 3560125},         {"odd-even", 1642072824}, {"between", 1930849288}, {"width", 113126854},
        {"smooth", 1248949678},    {"gate", 3165387},        {"mix", 108124},         {"output", 1141971201},
        {"harmonics", 1727365094}, {"snap", 3534794},        {"bypass", 773352680},   {"", 0},
    };
    for (const auto& [id, expected] : cases) EXPECT_EQ(param_clap_id(id), expected) << id;
}

// Whatever arrives, a parameter holds a finite value within its range.
TEST(FrameworkFloatParam, HoldsOnlyFiniteValuesWithinItsRange) {
    FloatParam p("gain", "Gain", {-12.0f, 12.0f}, 0.5f, " dB");
    // Each pair is a loaded value and the value held afterwards: with range -12 to 12 and default
    // 0.5, 30 is clamped to 12 and -1e38 to -12, while NaN and both infinities fall back to the
    // default 0.5 rather than to a bound.
    const std::pair<float, float> loads[] = {{30.0f, 12.0f}, {-1.5f, -1.5f},   {-1e38f, -12.0f},
                                             {NAN, 0.5f},    {INFINITY, 0.5f}, {-INFINITY, 0.5f}};
    for (const auto& [loaded, held] : loads) {
        // A float load is accepted even when it must be corrected; only a value of the wrong kind
        // is refused, as the int32 load at the end shows.
        EXPECT_TRUE(p.load_value(loaded));
        EXPECT_EQ(p.value(), held) << loaded;
        EXPECT_EQ(std::get<float>(p.saved_value()), held) << loaded;
    }
    // A normalized 2.0 lies past the top of 0..1 and is clamped to the maximum 12; the NaN that
    // follows is ignored, so the value stays 12.
    p.set_normalized(2.0);
    EXPECT_EQ(p.value(), 12.0f);
    p.set_normalized(NAN);
    EXPECT_EQ(p.value(), 12.0f);
    // Offsets of any size, infinite or NaN must leave the modulation finite and the effective
    // value within -12..12.
    for (const double offset : {1e39, -static_cast<double>(INFINITY), static_cast<double>(NAN)}) {
        p.set_modulation(offset);
        EXPECT_TRUE(std::isfinite(p.modulation())) << offset;
        EXPECT_GE(p.value(), -12.0f) << offset;
        EXPECT_LE(p.value(), 12.0f) << offset;
    }
    EXPECT_FALSE(p.load_value(int32_t{3}));
}

TEST(FrameworkIntParam, RoundsHalfAwayFromZeroOnTheHostScale) {
    // Range 8..32 gives 24 steps; the host scale counts steps up from the minimum, so the default
    // 24 reads as 16.
    IntParam p("count", "Count", 8, 32, 24);
    EXPECT_EQ(p.step_count(), 24u);
    EXPECT_EQ(p.to_host(p.default_normalized()), 16.0);
    // Host value 2.5 rounds half away from zero to 3 steps, giving plain 8 + 3 = 11; host value -4
    // then clamps to the minimum 8.
    p.set_normalized(p.from_host(2.5));
    EXPECT_EQ(p.value(), 11);
    p.set_normalized(p.from_host(-4.0));
    EXPECT_EQ(p.value(), 8);
    // Setting 40, past the maximum, reads on the host scale as the top step 24, while the saved
    // value checked at the end stays 40.
    p.set(40);
    EXPECT_EQ(p.to_host(p.unmodulated_normalized()), 24.0);
    // Every value on the host's scale is a whole number of steps.
    IntParam note("note", "Note", 12, 72, 29);
    // Each of the 61 values from 12 to 72 must survive the normalized round trip as an exact step
    // count, with no rounding drift.
    for (int32_t plain = 12; plain <= 72; ++plain) {
        note.set(plain);
        EXPECT_EQ(note.to_host(note.unmodulated_normalized()), plain - 12);
    }
    // Two ids, "b" and "a" cases etc. aside: each row pins the id a parameter string must hash to,
    // so any change to param_clap_id fails with the string that moved printed beside it.
    EXPECT_EQ(std::get<int32_t>(p.saved_value()), 40);
}

constexpr EnumVariant k_variants[] = {{"One", "one"}, {"Two", "two"}, {"Three", "three"}};

TEST(FrameworkEnumParam, SavesStableIdsAndLoadsAnIndexWithoutAVariantAsTheDefault) {
    // Saved values use each variant's second string, the id, so the display name "Three" is
    // refused and the default index 1 stays.
    EnumParam p("choice", "Choice", k_variants, 1);
    EXPECT_EQ(std::get<std::string>(p.saved_value()), "two");
    EXPECT_FALSE(p.load_value(std::string("Three")));
    EXPECT_EQ(p.value(), 1);
    EXPECT_TRUE(p.load_value(std::string("three")));
    EXPECT_EQ(p.value(), 2);
    EXPECT_TRUE(p.load_value(int32_t{-4}));  // no such variant: the default
    EXPECT_EQ(std::get<std::string>(p.saved_value()), "two");
    EXPECT_TRUE(p.load_value(int32_t{0}));
    // Index 0 is shown by its display name, "One".
    EXPECT_EQ(p.text(p.unmodulated_normalized()), "One");
    // A bool is the wrong kind for a choice and is refused.
    EXPECT_FALSE(p.load_value(true));
}

TEST(FrameworkBoolParam, HasOneStep) {
    // The last argument comes back unchanged from flags(); a normalized value of 0.5 or more reads
    // as true, anything below as false.
    BoolParam p("on", "On", true, 1u << 4);
    EXPECT_EQ(p.step_count(), 1u);
    EXPECT_EQ(p.flags() & (1u << 4), 1u << 4);
    p.set_normalized(0.49);
    EXPECT_FALSE(p.value());
    p.set_normalized(0.5);
    EXPECT_TRUE(p.value());
    EXPECT_TRUE(std::get<bool>(p.saved_value()));
}

}  // namespace
}  // namespace framework
