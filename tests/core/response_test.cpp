// Steady-state sine gains through the whole engine with a fixed note followed.
#include <gtest/gtest.h>

#include "dsp/notes.hpp"
#include "engine_harness.hpp"

namespace vorel::core {
namespace {

using testing::amplitude;
using testing::db;
using testing::frames;

using testing::k_rate;
constexpr float k_level = 0.5f;

Settings cut_on_third(uint8_t note) {
    Settings s;
    s.source = Source::Note;
    s.pitch.note = note;
    s.width = 20.0f;
    s.gains[2] = -12.0f;
    return s;
}

// Plays a sine long enough to settle and returns its gain in dB over the last 200 ms.
double sine_gain_db(Engine& engine, float hz) {
    const auto x = testing::sine(k_rate, hz, k_level, engine.latency() + frames(k_rate, 0.6f));
    const auto y = testing::run(engine, x);
    return db(amplitude(y, y.size() - frames(k_rate, 0.2f), y.size(), hz, k_rate) / k_level);
}

TEST(Response, BellOnTheThirdHarmonicOf110Hz) {
    struct Case {
        float hz;
        double gain_db;
        double tolerance_db;
    };
    // The band is 22 Hz wide: half its dB gain at 319 and 341 Hz.
    for (const Case c : {Case{330.0f, -12.0, 0.05}, Case{319.0f, -6.0, 0.3}, Case{341.0f, -6.0, 0.3},
                         Case{300.0f, -1.6, 0.2}, Case{220.0f, -0.2, 0.1}, Case{440.0f, -0.2, 0.1}}) {
        Engine engine = testing::make_engine(cut_on_third(45));
        EXPECT_NEAR(sine_gain_db(engine, c.hz), c.gain_db, c.tolerance_db) << c.hz << " Hz";
    }
}

TEST(Response, ACutOnTheThirdHarmonicStaysThereWhenTheNoteChanges) {
    Engine engine = testing::make_engine(cut_on_third(45));
    EXPECT_NEAR(sine_gain_db(engine, 330.0f), -12.0, 0.05);
    // Let the note end, then play the third harmonic of the new fixed note.
    testing::run(engine, std::vector<float>(frames(k_rate, 0.4f), 0.0f));
    for (const uint8_t note : {33, 52, 28}) {
        ASSERT_TRUE(engine.apply(cut_on_third(note)));
        const float third = 3.0f * dsp::note_to_frequency(note);
        EXPECT_NEAR(sine_gain_db(engine, third), -12.0, 0.05) << "note " << int{note};
        testing::run(engine, std::vector<float>(frames(k_rate, 0.4f), 0.0f));
    }
}

TEST(Response, HarmonicsBeyondTheShapedCountPassUnchanged) {
    // A bass tone rich in harmonics; drawn gains above the shaped count change nothing.
    std::vector<float> x(frames(k_rate, 0.3f), 0.0f);
    for (int k = 1; k <= 16; ++k) {
        const auto partial = testing::sine(k_rate, 110.0f * k, 0.4f / k, x.size());
        for (std::size_t i = 0; i < x.size(); ++i) x[i] += partial[i];
    }
    const auto output = [&x](uint32_t harmonics, float above_eight_db) {
        Settings s = cut_on_third(45);
        s.harmonics = harmonics;
        for (std::size_t k = 9; k <= 32; ++k) s.gains[k - 1] = above_eight_db;
        Engine engine = testing::make_engine(s);
        return testing::run(engine, x);
    };
    const auto reference = output(8, 0.0f);
    EXPECT_EQ(output(8, -24.0f), reference);
    EXPECT_NE(output(9, -24.0f), reference);
}

}  // namespace
}  // namespace vorel::core
