/*
 * Checks what Engine::create refuses and the figures it reports, then that apply refuses a bad
 * record and names it. The refusal table shows that the rate is judged before the channel count.
 * The latency table pins the exact frame counts that the engine and its snapshot report at rates
 * from 8000 Hz to 768000 Hz, for both mono and stereo.
 */
#include "vorel/core/engine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vorel::core {
namespace {

TEST(EngineCreate, RejectsRatesAndChannelCountsRateFirst) {
    struct Case {
        float rate;
        unsigned channels;
        const char* error;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 7999 and 768001 Hz lie just outside 8000 and 768000 Hz, which the latency test accepts. The
    // case {0 Hz, 0 channels} is wrong on both counts yet reports the rate, which shows the order
    // of the checks.
    for (const Case c :
         {Case{7999.0f, 2, "unsupported sample rate"}, Case{768001.0f, 2, "unsupported sample rate"},
          Case{nan, 2, "unsupported sample rate"}, Case{0.0f, 0, "unsupported sample rate"},
          Case{48000.0f, 3, "unsupported channel count"}, Case{48000.0f, 0, "unsupported channel count"}}) {
        const auto created = Engine::create(c.rate, c.channels);
        ASSERT_FALSE(created.has_value()) << c.rate << " Hz, " << c.channels;
        EXPECT_EQ(std::string(created.error()), c.error) << c.rate << " Hz, " << c.channels;
    }
}

TEST(EngineCreate, LatencyIsOneAnalysisWindowAtEveryRate) {
    struct Case {
        float rate;
        unsigned channels;
        uint32_t latency;
    };
    for (const Case c :
         {Case{8000.0f, 1, 537}, Case{44100.0f, 2, 2961}, Case{48000.0f, 2, 3224}, Case{88200.0f, 2, 5925},
          Case{96000.0f, 1, 6448}, Case{192000.0f, 2, 12896}, Case{768000.0f, 2, 51584}}) {
        auto created = Engine::create(c.rate, c.channels);
        ASSERT_TRUE(created.has_value()) << c.rate;
        const Engine& engine = created.value();
        EXPECT_EQ(engine.latency(), c.latency) << c.rate;
        // sample_rate and channels report back exactly what create was given.
        EXPECT_EQ(engine.sample_rate(), c.rate);
        EXPECT_EQ(engine.channels(), c.channels);
        EXPECT_EQ(engine.snapshot().latency, c.latency);
    }
}

TEST(EngineApply, RejectedRecordsReportTheirMessage) {
    auto engine = Engine::create(48000.0f, 2).value();
    Settings s;
    s.pitch.note = 73;
    const dsp::Status status = engine.apply(s);
    ASSERT_FALSE(status);
    EXPECT_EQ(std::string(status.error), "Note out of range");
    // A refused record does not block later applies: the defaults are accepted right after it.
    EXPECT_TRUE(engine.apply(Settings{}));
}

}  // namespace
}  // namespace vorel::core
