// What the engine reports to the editor: harmonic levels in and out, band frequency, note.
#include <gtest/gtest.h>

#include "engine_harness.hpp"

namespace vorel::core {
namespace {

using testing::frames;

using testing::k_rate;

// Follows a fixed note; every other field keeps its default.
Settings fixed_note(uint8_t note) {
    Settings s;
    s.source = Source::Note;
    s.pitch.note = note;
    return s;
}

// Checks both the input and output levels of every harmonic against the floor value.
void expect_all_floor(const EngineSnapshot& snapshot) {
    for (std::size_t k = 0; k < k_harmonic_count; ++k) {
        EXPECT_EQ(snapshot.level_in[k], k_level_floor_db) << k;
        EXPECT_EQ(snapshot.level_out[k], k_level_floor_db) << k;
    }
}

TEST(Snapshot, BeforeAnyNoteEverythingReadsEmpty) {
    Engine engine = testing::make_engine(Settings{});
    const EngineSnapshot s = engine.snapshot();
    expect_all_floor(s);
    EXPECT_EQ(s.frequency, 0.0f);
    EXPECT_FALSE(s.note.has_value());
    EXPECT_FALSE(s.passing_through);
    // The same lookahead that the signal-path test expects at 48000 Hz.
    EXPECT_EQ(s.latency, 3224u);
    EXPECT_EQ(s.sample_rate, k_rate);
}

TEST(Snapshot, LevelsInAndOutOfTheCutHarmonic) {
    Settings s = fixed_note(45);
    s.gains[2] = -12.0f;
    Engine engine = testing::make_engine(s);
    // The note starts mid-window; the third window is measured entirely on the settled note.
    testing::run(engine, testing::sine(k_rate, 330.0f, 1.0f, 3 * 4080 + 1));
    const EngineSnapshot snapshot = engine.snapshot();
    // A full-scale 330 Hz sine is the third harmonic of note 45, so index 2 reads about 0 dB going
    // in and the -12 dB cut coming out.
    EXPECT_NEAR(snapshot.level_in[2], 0.0f, 0.1f);
    EXPECT_NEAR(snapshot.level_out[2], -12.0f, 0.1f);
    // The fundamental at 110 Hz is absent from the input, so its level stays far down.
    EXPECT_LT(snapshot.level_in[0], -40.0f);
    EXPECT_EQ(snapshot.frequency, 110.0f);
    EXPECT_EQ(snapshot.note, std::optional<uint8_t>(45));
}

TEST(Snapshot, TheNoteIsShownOnlyWhileVoiced) {
    Engine engine = testing::make_engine(fixed_note(29));
    // Note 29 sits at about 43.65 Hz, so the input matches the fixed note.
    testing::run(engine, testing::sine(k_rate, 43.65f, 0.5f, frames(k_rate, 0.2f)));
    EngineSnapshot s = engine.snapshot();
    EXPECT_NEAR(s.frequency, 43.65f, 0.01f);
    EXPECT_EQ(s.note, std::optional<uint8_t>(29));

    // The tone ends: the bands hold their frequency, the note is no longer confirmed.
    testing::run(engine, std::vector<float>(frames(k_rate, 0.5f), 0.0f));
    s = engine.snapshot();
    EXPECT_NEAR(s.frequency, 43.65f, 0.01f);
    EXPECT_FALSE(s.note.has_value());
}

TEST(Snapshot, ResetClearsLevelsAndNote) {
    Engine engine = testing::make_engine(fixed_note(45));
    // Three full windows of 4080 frames of the third harmonic.
    testing::run(engine, testing::sine(k_rate, 330.0f, 1.0f, 3 * 4080));
    // Makes sure the levels were raised first, so that clearing them by reset can be seen.
    ASSERT_GT(engine.snapshot().level_in[2], -1.0f);
    engine.reset();
    const EngineSnapshot s = engine.snapshot();
    expect_all_floor(s);
    EXPECT_EQ(s.frequency, 0.0f);
    EXPECT_FALSE(s.note.has_value());
}

}  // namespace
}  // namespace vorel::core
