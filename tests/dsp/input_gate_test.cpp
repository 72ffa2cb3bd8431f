#include "dsp/input_gate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "reference/input_gate.hpp"

namespace dsp {
namespace {

GateChange step(InputGate& gate, float lowpassed, float gate_db) {
    gate.set_level(gate_db);
    return gate.step(lowpassed);
}

// 20 * log10(0.1f) is exactly -20 dB and 20 * log10(0.01f) exactly -40 dB.
constexpr float k_minus_20_db = 0.1f;
constexpr float k_minus_40_db = 0.01f;

TEST(InputGate, ALevelExactlyAtTheGateDoesNotOpenIt) {
    InputGate gate(48000.0f);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(step(gate, k_minus_20_db, -20.0f), GateChange::None);
    EXPECT_FALSE(gate.open());
    EXPECT_EQ(step(gate, 0.1001f, -20.0f), GateChange::Opened);
    EXPECT_EQ(step(gate, 0.2f, -20.0f), GateChange::None);
    EXPECT_TRUE(gate.open());
}

TEST(InputGate, ClosesTwentyMillisecondsAndOneSampleAfterTheLevelFalls) {
    // Gate at -34 dB closes below -40 dB. The envelope decays from 1.0, then is
    // held at exactly -40 dB on every other sample: those samples do not count.
    InputGate gate(48000.0f);
    ASSERT_EQ(step(gate, 1.0f, -34.0f), GateChange::Opened);
    int below = 0;
    for (int i = 0; i < 100000; ++i) {
        const GateChange change = step(gate, i % 2 ? k_minus_40_db : 0.0f, -34.0f);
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
    step(gate, 1.0f, -20.0f);
    int steps = 0;
    auto run_until_closed = [&](int rearm_at) {
        for (int i = 0;; ++i) {
            const float x = i == rearm_at ? 1.0f : 0.0f;
            if (step(gate, x, -20.0f) == GateChange::Closed) return i;
            if (++steps > 1000000) return -1;
        }
    };
    const int plain = run_until_closed(-1);
    ASSERT_GT(plain, 882);
    ASSERT_EQ(step(gate, 1.0f, -20.0f), GateChange::Opened);
    EXPECT_EQ(run_until_closed(plain - 10), 2 * plain - 10 + 1);
}

TEST(InputGate, BetweenTheTwoLevelsNothingChanges) {
    InputGate gate(48000.0f);
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(step(gate, 0.07f, -20.0f), GateChange::None);  // -23 dB
    EXPECT_FALSE(gate.open());
    step(gate, 1.0f, -20.0f);
    // The envelope decays towards -23 dB but is refreshed there: open for good.
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(step(gate, 0.07f, -20.0f), GateChange::None);
    EXPECT_TRUE(gate.open());
}

TEST(InputGate, ResetClosesWithoutAnEvent) {
    InputGate gate(48000.0f);
    step(gate, 1.0f, -20.0f);
    gate.reset();
    EXPECT_FALSE(gate.open());
    EXPECT_EQ(gate.envelope(), 0.0f);
    EXPECT_EQ(step(gate, 0.5f, -20.0f), GateChange::Opened);
}

// The gate decides in the linear domain where the answer is certain and in
// dB near its levels: it must agree with the dB test on every sample, for
// envelopes that hover within a hundredth of a dB of both levels.
TEST(InputGate, DecidesExactlyAsTheDecibelTest) {
    for (const float gate_db : {-60.0f, -42.0f, -37.3f, -20.0f}) {
        SCOPED_TRACE(gate_db);
        InputGate gate(44100.0f);
        gate.set_level(gate_db);
        vorel::reference::InputGate reference(44100.0f);
        std::mt19937 random(static_cast<uint32_t>(-gate_db));
        std::uniform_real_distribution<float> near(-0.03f, 0.03f);
        for (int i = 0; i < 200000; ++i) {
            const float level = (random() % 2 ? gate_db : gate_db - 6.0f) + near(random);
            const float x = random() % 5 == 0 ? 0.0f : std::pow(10.0f, level / 20.0f);
            ASSERT_EQ(gate.step(x), static_cast<GateChange>(reference.step(x, gate_db))) << i;
            ASSERT_EQ(gate.envelope(), reference.envelope());
        }
    }
}

}  // namespace
}  // namespace dsp
