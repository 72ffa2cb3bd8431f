// The lookahead delay and the output stage, observed at the engine's output.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine_harness.hpp"

namespace vorel::core {
namespace {

using testing::make_engine;

// A fixed seed makes every run produce the same samples; uniform values lie in [-0.5, 0.5), and
// the different seeds used below keep the two channels unlike each other.
std::vector<float> noise(std::size_t count, unsigned seed = 7) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    std::vector<float> x(count);
    for (float& v : x) v = uniform(generator);
    return x;
}

// Nothing is followed: MIDI source and no notes.
Settings unfollowed() {
    Settings s;
    s.source = Source::Midi;
    return s;
}

TEST(SignalPath, AnImpulseComesOutExactlyOneLookaheadLater) {
    for (const float rate : {48000.0f, 44100.0f}) {
        Settings s;
        s.mix = 0.0f;
        Engine engine = make_engine(s, rate);
        const std::size_t lookahead = engine.latency();
        // The exact frame counts pin the lookahead at each rate; ASSERT_EQ on floats below demands
        // that the impulse pass through bit for bit.
        EXPECT_EQ(lookahead, rate == 48000.0f ? 3224u : 2961u);
        // Running for two lookaheads also checks that nothing but silence follows the impulse.
        for (std::size_t i = 0; i < 2 * lookahead; ++i) {
            const float x = i == 0 ? 1.0f : 0.0f;
            const dsp::Frame y = engine.process({x, x});
            const float expected = i == lookahead ? 1.0f : 0.0f;
            ASSERT_EQ(y.left, expected) << rate << " Hz, frame " << i;
            ASSERT_EQ(y.right, expected) << rate << " Hz, frame " << i;
        }
    }
}

TEST(SignalPath, WithoutANoteTheOutputIsTheDelayedInput) {
    Engine engine = make_engine(unfollowed());
    const std::size_t lookahead = engine.latency();
    const auto left = noise(3 * lookahead, 1);
    const auto right = noise(3 * lookahead, 2);
    for (std::size_t i = 0; i < left.size(); ++i) {
        const dsp::Frame y = engine.process({left[i], right[i]});
        // The first lookahead frames read zero because the delay holds no input yet.
        ASSERT_EQ(y.left, i < lookahead ? 0.0f : left[i - lookahead]) << i;
        ASSERT_EQ(y.right, i < lookahead ? 0.0f : right[i - lookahead]) << i;
    }
}

TEST(SignalPath, OutputTrimScalesDryAndWetShares) {
    // +6 dB as a linear factor, checked against its known value before it is used as the expected
    // scale.
    const float gain = std::pow(10.0f, 6.0f / 20.0f);
    EXPECT_NEAR(gain, 1.9953f, 1e-4f);
    // Both ends of the mix are tried, so the trim must act on the dry share and the wet share
    // alike.
    for (const float mix : {0.0f, 100.0f}) {
        Settings s = unfollowed();
        s.mix = mix;
        s.output = 6.0f;
        Engine engine = make_engine(s);
        const auto x = noise(2 * engine.latency());
        const auto y = testing::run(engine, x);
        // ASSERT_FLOAT_EQ allows for the rounding of the gain multiply, unlike the exact checks
        // elsewhere.
        for (std::size_t i = engine.latency(); i < x.size(); ++i)
            ASSERT_FLOAT_EQ(y[i], gain * x[i - engine.latency()]) << "mix " << mix << ", frame " << i;
    }
}

// Every gain cut, a half mix and +12 dB trim would all change the output, so an exact match with
// the delayed input proves bypass skips the wet path and the trim.
TEST(SignalPath, BypassGivesTheUntrimmedDelayedDry) {
    Settings s;
    s.source = Source::Note;
    s.pitch.note = 45;
    s.gains.fill(-24.0f);
    s.mix = 50.0f;
    s.output = 12.0f;
    s.bypass = true;
    Engine engine = make_engine(s);
    const auto x = testing::sine(48000.0f, 330.0f, 0.5f, 3 * engine.latency());
    const auto y = testing::run(engine, x);
    for (std::size_t i = engine.latency(); i < x.size(); ++i) ASSERT_EQ(y[i], x[i - engine.latency()]) << i;
}

TEST(SignalPath, BypassFadesWithATenMillisecondTimeConstant) {
    // With the mix at 0 the output is x * (b + (1 - b) * g), which reveals the bypass amount b.
    Settings s = unfollowed();
    s.mix = 0.0f;
    s.output = -12.0f;
    Engine engine = make_engine(s);
    // Linear value of the -12 dB trim, about 0.251.
    const float g = std::pow(10.0f, -12.0f / 20.0f);
    const float x = 0.5f;
    // Latency plus one frames of constant input, so the delayed signal has reached the output and
    // reads x * g before bypass is switched on.
    for (std::size_t i = 0; i <= engine.latency(); ++i) engine.process({x, x});

    s.bypass = true;
    ASSERT_TRUE(engine.apply(s));
    const auto bypass_after = [&](int frames) {
        float y = 0.0f;
        for (int i = 0; i < frames; ++i) y = engine.process({x, x}).left;
        // Solves y = x * (b + (1 - b) * g) for b from the last frame of the run.
        return (y / x - g) / (1.0f - g);
    };
    // After one time constant of 480 frames a first-order fade has covered 1 - e^-1, about 0.632,
    // of the way.
    EXPECT_NEAR(bypass_after(480), 1.0f - std::exp(-1.0f), 1e-3f);  // 10 ms at 48 kHz
    // The frames add up: 480 + 1920 = 2400 frames, five time constants, and 1 - e^-5 is about
    // 0.993.
    EXPECT_NEAR(bypass_after(1920), 0.993f, 1e-3f);                 // 50 ms in all
}

TEST(SignalPath, MonoLeavesTheRightOutputSilent) {
    Settings s;
    s.source = Source::Note;
    s.pitch.note = 45;
    s.gains[2] = -12.0f;
    // The third argument asks for a one-channel engine.
    Engine mono = make_engine(s, 48000.0f, 1);
    Engine stereo = make_engine(s);
    const auto x = testing::sine(48000.0f, 330.0f, 0.5f, 3 * mono.latency());
    for (std::size_t i = 0; i < x.size(); ++i) {
        // A constant 0.75 on the right input would show up on either output if mono let it
        // through.
        const dsp::Frame y = mono.process({x[i], 0.75f});
        ASSERT_EQ(y.right, 0.0f) << i;
        // The stray right input reaches neither the detector nor the left output.
        ASSERT_EQ(y.left, stereo.process({x[i], x[i]}).left) << i;
    }
}

TEST(SignalPath, IdenticalChannelsGiveIdenticalOutputs) {
    Settings s;
    s.source = Source::Note;
    s.pitch.note = 45;
    // Every gain at -6 dB and a 70 % mix, so the two channels pass through cut wet paths and a
    // blended mix that must not drift apart.
    s.gains.fill(-6.0f);
    s.mix = 70.0f;
    Engine engine = make_engine(s);
    const auto x = testing::sine(48000.0f, 330.0f, 0.5f, 3 * engine.latency());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const dsp::Frame y = engine.process({x[i], x[i]});
        ASSERT_EQ(y.left, y.right) << i;
    }
}

}  // namespace
}  // namespace vorel::core
