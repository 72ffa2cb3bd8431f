// How accepted and rejected settings reach the running engine.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine_harness.hpp"

namespace vorel::core {
namespace {

using testing::frames;

using testing::k_rate;

Settings cut_on_third() {
    Settings s;
    s.source = Source::Note;
    s.pitch.note = 45;
    s.gains[2] = -12.0f;
    return s;
}

TEST(SettingsChange, ARejectedRecordLeavesTheOutputExactlyAsBefore) {
    const auto x = testing::sine(k_rate, 330.0f, 0.5f, frames(k_rate, 0.3f));
    Engine reference = testing::make_engine(cut_on_third());
    const auto expected = testing::run(reference, x);

    // Each record changes much, and fails on one field.
    const std::function<void(Settings&)> breakers[] = {
        [](Settings& s) { s.tilt = std::numeric_limits<float>::quiet_NaN(); },
        [](Settings& s) { s.pitch.note = 11; },
        [](Settings& s) { s.harmonics = 33; },
    };
    for (const auto& breaker : breakers) {
        Engine engine = testing::make_engine(cut_on_third());
        Settings bad = cut_on_third();
        bad.gains.fill(-24.0f);
        bad.mix = 0.0f;
        bad.output = 12.0f;
        bad.smooth = 0.0f;
        bad.source = Source::Midi;
        breaker(bad);
        std::vector<float> y(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (i % 4096 == 100) {
                ASSERT_FALSE(engine.apply(bad));
            }
            y[i] = engine.process({x[i], x[i]}).left;
        }
        EXPECT_EQ(y, expected);
    }
}

TEST(SettingsChange, TheFirstRecordAfterResetTakesEffectAtOnceLaterOnesGlide) {
    const auto x = testing::sine(k_rate, 330.0f, 0.5f, frames(k_rate, 0.3f));
    Engine engine = testing::make_engine(cut_on_third());
    testing::run(engine, x);
    engine.reset();

    // Mix 0 right after the reset: the delayed dry signal from the first frame, no fade from 100 %.
    Settings dry = cut_on_third();
    dry.mix = 0.0f;
    ASSERT_TRUE(engine.apply(dry));
    const std::size_t lookahead = engine.latency();
    const auto y = testing::run(engine, x);
    for (std::size_t i = 0; i < y.size(); ++i) ASSERT_EQ(y[i], i < lookahead ? 0.0f : x[i - lookahead]) << i;

    // Back to fully wet, then mix 0 again later: this time the mix fades over 10 ms.
    ASSERT_TRUE(engine.apply(cut_on_third()));
    testing::run(engine, x);
    ASSERT_TRUE(engine.apply(dry));
    const auto fading = testing::run(engine, x);
    const std::size_t next = x.size() - lookahead;  // fading[0] carries x[next]
    const double wet = 0.5 * std::pow(10.0, -12.0 / 20.0);
    EXPECT_GT(std::fabs(fading[0] - x[next]), 0.1 * wet) << "no jump to dry";
    EXPECT_NEAR(testing::amplitude(fading, frames(k_rate, 0.1f), frames(k_rate, 0.2f), 330.0f, k_rate), 0.5, 1e-3);
}

// A reset makes even the record already in force take effect at once.
TEST(SettingsChange, TheRecordInForceTakesEffectAtOnceAgainAfterReset) {
    const auto x = testing::sine(k_rate, 330.0f, 0.5f, frames(k_rate, 0.3f));
    Engine engine = testing::make_engine(cut_on_third());
    testing::run(engine, x);
    Settings dry = cut_on_third();
    dry.mix = 0.0f;
    ASSERT_TRUE(engine.apply(dry));
    testing::run(engine, std::vector<float>(x.begin(), x.begin() + 48));  // the mix is fading out
    engine.reset();
    ASSERT_TRUE(engine.apply(dry));
    const std::size_t lookahead = engine.latency();
    const auto y = testing::run(engine, x);
    for (std::size_t i = 0; i < y.size(); ++i) ASSERT_EQ(y[i], i < lookahead ? 0.0f : x[i - lookahead]) << i;
}

}  // namespace
}  // namespace vorel::core
