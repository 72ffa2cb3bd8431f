#include "dsp/input_gate.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace dsp {
namespace {

// 20 * log10(0.1f) is exactly -20 dB and 20 * log10(0.01f) exactly -40 dB.
constexpr float k_minus_20_db = 0.1f;
constexpr float k_minus_40_db = 0.01f;

TEST(InputGate, ALevelExactlyAtTheGateDoesNotOpenIt) {
    InputGate gate(48000.0f);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(gate.step(k_minus_20_db, -20.0f), GateChange::None);
    EXPECT_FALSE(gate.open());
    EXPECT_EQ(gate.step(0.1001f, -20.0f), GateChange::Opened);
    EXPECT_EQ(gate.step(0.2f, -20.0f), GateChange::None);
    EXPECT_TRUE(gate.open());
}

TEST(InputGate, ClosesTwentyMillisecondsAndOneSampleAfterTheLevelFalls) {
    // Gate at -34 dB closes below -40 dB. The envelope decays from 1.0, then is
    // held at exactly -40 dB on every other sample: those samples do not count.
    InputGate gate(48000.0f);
    ASSERT_EQ(gate.step(1.0f, -34.0f), GateChange::Opened);
    int below = 0;
    for (int i = 0; i < 100000; ++i) {
        const GateChange change = gate.step(i % 2 ? k_minus_40_db : 0.0f, -34.0f);
        const float level = 20.0f * std::log10(gate.envelope());
        if (level < -40.0f) ++below;
        if (change == GateChange::Closed) break;
        ASSERT_EQ(change, GateChange::None);
    }
    EXPECT_FALSE(gate.open());
    EXPECT_EQ(below, 961);  // 960 samples of hold at 48000 Hz, then the closing one
}

TEST(InputGate, ASampleAboveTheGateRearmsTheHold) {
    InputGate gate(44100.0f);  // hold: 882 samples
    gate.step(1.0f, -20.0f);
    int steps = 0;
    auto run_until_closed = [&](int rearm_at) {
        for (int i = 0;; ++i) {
            const float x = i == rearm_at ? 1.0f : 0.0f;
            if (gate.step(x, -20.0f) == GateChange::Closed) return i;
            if (++steps > 1000000) return -1;
        }
    };
    const int plain = run_until_closed(-1);
    ASSERT_GT(plain, 882);
    ASSERT_EQ(gate.step(1.0f, -20.0f), GateChange::Opened);
    EXPECT_EQ(run_until_closed(plain - 10), 2 * plain - 10 + 1);
}

TEST(InputGate, BetweenTheTwoLevelsNothingChanges) {
    InputGate gate(48000.0f);
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(gate.step(0.07f, -20.0f), GateChange::None);  // -23 dB
    EXPECT_FALSE(gate.open());
    gate.step(1.0f, -20.0f);
    // The envelope decays towards -23 dB but is refreshed there: open for good.
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(gate.step(0.07f, -20.0f), GateChange::None);
    EXPECT_TRUE(gate.open());
}

TEST(InputGate, ResetClosesWithoutAnEvent) {
    InputGate gate(48000.0f);
    gate.step(1.0f, -20.0f);
    gate.reset();
    EXPECT_FALSE(gate.open());
    EXPECT_EQ(gate.envelope(), 0.0f);
    EXPECT_EQ(gate.step(0.5f, -20.0f), GateChange::Opened);
}

}  // namespace
}  // namespace dsp
