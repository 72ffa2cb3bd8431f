// Snapshots into the readout: level ballistics, the note lines and the status line.
#include <cmath>

#include <gtest/gtest.h>

#include "editor_harness.hpp"
#include "vorel/editor/note_readout.hpp"
#include "vorel/editor/readout.hpp"

namespace vorel::editor::test {
namespace {

// Every entry of both level arrays gets the same value, so any index checked below sees it; the
// test reads index 31, so each side holds at least 32 levels.
core::EngineSnapshot with_level(float db) {
    core::EngineSnapshot s;
    s.level_in.fill(db);
    s.level_out.fill(db);
    return s;
}

// Traced: from -10 dB against a silent -60 dB, each snapshot drops the shown level by 3 dB (-13,
// -16, -19), while a louder level replaces it in one step.
TEST(EditorLevelHold, AFallIsThreeDecibelsPerSnapshotAndARiseShowsAtOnce) {
    core::EngineSnapshot readout = with_level(-10.0f);
    for (float shown : {-13.0f, -16.0f, -19.0f}) {
        take_snapshot(readout, with_level(-60.0f));
        EXPECT_EQ(readout.level_in[0], shown);
        EXPECT_EQ(readout.level_out[31], shown);
    }
    take_snapshot(readout, with_level(-2.0f));
    EXPECT_EQ(readout.level_in[5], -2.0f);

    // From -6 dB to -72 dB is 66 dB, and 66 / 3 gives exactly 22 steps, so the count also shows
    // that the fall lands on the target rather than past it.
    readout = with_level(-6.0f);
    int snapshots = 0;
    while (readout.level_in[0] > -72.0f) {
        take_snapshot(readout, with_level(-72.0f));
        ++snapshots;
    }
    EXPECT_EQ(snapshots, 22);
}

// When the first argument is NaN the second is taken as it is. When the second is NaN, the first
// falls 3 dB, as it would toward a quieter level. When both are NaN, the result stays NaN.
TEST(EditorLevelHold, ASideThatIsNotANumberIsIgnored) {
    EXPECT_EQ(held_level(NAN, -20.0f), -20.0f);
    EXPECT_EQ(held_level(-20.0f, NAN), -23.0f);
    EXPECT_TRUE(std::isnan(held_level(NAN, NAN)));
}

// The harness starts at -120 dB. The loud snapshot shows -10 at once. The two queued snapshots
// then each fall 3 dB, to -13 and then -16, while the frequency comes from the newest, 110 Hz.
TEST(EditorLevelHold, EveryQueuedSnapshotStepsOnceAndTheNewestIsShown) {
    EditorHarness harness;
    harness.frame();
    EXPECT_EQ(harness.state().readout.level_in[0], -120.0f);
    core::EngineSnapshot loud = with_level(-10.0f);
    harness.snapshots().publish(loud);
    harness.frame();
    core::EngineSnapshot first = with_level(-60.0f);
    first.frequency = 55.0f;
    core::EngineSnapshot second = with_level(-60.0f);
    second.frequency = 110.0f;
    harness.snapshots().publish(first);
    harness.snapshots().publish(second);
    harness.frame();
    EXPECT_EQ(harness.state().readout.level_in[0], -16.0f);
    EXPECT_EQ(harness.state().readout.frequency, 110.0f);
    // No snapshot, no fall.
    harness.frame();
    EXPECT_EQ(harness.state().readout.level_out[0], -16.0f);
}

TEST(EditorNoteLines, EachStateOfTheReadout) {
    struct Case {
        std::optional<uint8_t> note;
        float frequency;
        bool passing_through;
        NoteLines lines;
    };
    const Case cases[] = {
        {std::nullopt, 0.0f, false, {"\u2014", "no note yet", false}},
        {std::nullopt, 110.0f, false, {"\u2014", "holding 110.0 Hz", false}},
        {std::nullopt, 110.0f, true, {"?", "unsure: passing through", false}},
        {45, 110.0f, false, {"A2", "110.0 Hz", true}},
        {45, 110.0f, true, {"A2", "110.0 Hz", true}},
        {30, 46.25f, false, {"F#1", "46.2 Hz", true}},
        {45, 0.0f, false, {"\u2014", "no note yet", true}},
    };
    for (const Case& c : cases) {
        core::EngineSnapshot s;
        s.note = c.note;
        s.frequency = c.frequency;
        s.passing_through = c.passing_through;
        const NoteLines lines = note_lines(s);
        EXPECT_EQ(lines.big, c.lines.big);
        EXPECT_EQ(lines.small, c.lines.small);
        EXPECT_EQ(lines.has_note, c.lines.has_note);
    }
}

// Only the audio source names a key. The note source shows its note and the MIDI source says it
// follows MIDI, whatever scale is set.
TEST(EditorStatusLine, LookaheadAndWhereThePitchComesFrom) {
    struct Case {
        dsp::Source source;
        dsp::Pitch pitch;
        const char* line;
    };
    const Case cases[] = {
        {dsp::Source::Audio, {}, "67 ms lookahead \u00B7 detecting pitch"},
        {dsp::Source::Note, {false, dsp::Scale::Minor, 29}, "67 ms lookahead \u00B7 fixed on F1"},
        {dsp::Source::Midi, {false, dsp::Scale::Major, 29}, "67 ms lookahead \u00B7 following MIDI"},
        {dsp::Source::Audio, {false, dsp::Scale::Root, 41}, "67 ms lookahead \u00B7 detecting pitch, key F root only"},
        {dsp::Source::Audio, {false, dsp::Scale::Minor, 33}, "67 ms lookahead \u00B7 detecting pitch, key A minor"},
        {dsp::Source::Audio, {true, dsp::Scale::Major, 61}, "67 ms lookahead \u00B7 detecting pitch, key C# major"},
    };
    core::EngineSnapshot readout;
    // 3224 samples at 48000 Hz is about 67.2 ms, which the line shows as 67.
    readout.latency = 3224;
    readout.sample_rate = 48000.0f;
    for (const Case& c : cases) {
        core::Settings s;
        s.source = c.source;
        s.pitch = c.pitch;
        EXPECT_EQ(status_line(readout, s), c.line);
    }
    // A default snapshot, with latency and sample rate both zero, shows 0 ms.
    EXPECT_EQ(status_line(core::EngineSnapshot{}, core::Settings{}), "0 ms lookahead \u00B7 detecting pitch");
}

}  // namespace
}  // namespace vorel::editor::test
