#include "offline/score_tracker.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "offline/test_signals.hpp"

namespace {

using dsp::FollowerSettings;
using dsp::Source;
using dsp::TrackerConfig;
using offline::Label;
using offline::LabelKind;
using offline::TrackerScore;

constexpr float k_rate = 48000.0f;

Label label(LabelKind kind, float value = 0.0f) { return {static_cast<uint32_t>(kind), value}; }

// A sine of the given note from the first sample to the last, labelled as a
// note after its first 30 ms.
struct LabelledTone {
    std::vector<float> samples;
    std::vector<Label> labels;
};

LabelledTone steady_tone(float note, float seconds, float amplitude) {
    const auto count = static_cast<std::size_t>(seconds * k_rate);
    const double frequency = 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
    LabelledTone tone;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / k_rate;
        tone.samples.push_back(static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * t)));
        tone.labels.push_back(t < 0.03 ? label(LabelKind::Unscored, float(t)) : label(LabelKind::Note, note));
    }
    return tone;
}

FollowerSettings with_source(Source source, uint8_t note = 29) {
    FollowerSettings settings;
    settings.source = source;
    settings.note = note;
    return settings;
}

TEST(ScoreTracker, SteadyToneIsFollowedWithoutErrorsOrMisses) {
    struct Case {
        const char* name;
        FollowerSettings settings;
    };
    const Case cases[] = {
        {"fixed note on the tone's own note", with_source(Source::Note, 45)},
        {"detected from the audio", with_source(Source::Audio)},
    };
    const LabelledTone tone = steady_tone(45.0f, 1.0f, 0.1f);  // A2 at -20 dBFS
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TrackerScore score = offline::score_tracker(k_rate, {}, c.settings, tone.samples, tone.labels);
        EXPECT_FLOAT_EQ(score.duration_s, 1.0f);
        EXPECT_EQ(score.error_rate, 0.0f);
        EXPECT_EQ(score.miss_rate, 0.0f);
        EXPECT_FLOAT_EQ(score.changes_per_s, 1.0f);  // the onset, and nothing after it
        EXPECT_EQ(score.extra_changes_per_s, 0.0f);
    }
}

TEST(ScoreTracker, WrongFixedNoteCountsEveryScoredSampleAsAnError) {
    const LabelledTone tone = steady_tone(45.0f, 0.5f, 0.1f);
    const TrackerScore score =
        offline::score_tracker(k_rate, {}, with_source(Source::Note, 46), tone.samples, tone.labels);
    EXPECT_EQ(score.error_rate, 1.0f);
    EXPECT_EQ(score.miss_rate, 0.0f);
}

TEST(ScoreTracker, ScoresTheStateOfTheSampleLeavingTheDelay) {
    // Silence, then a tone from 0.5 s: a note followed one lookahead too early
    // or too late would show as errors before 0.5 s or misses after it.
    LabelledTone tone = steady_tone(45.0f, 0.5f, 0.1f);
    const std::size_t lead = static_cast<std::size_t>(0.5f * k_rate);
    tone.samples.insert(tone.samples.begin(), lead, 0.0f);
    tone.labels.insert(tone.labels.begin(), lead, label(LabelKind::Silence));
    const offline::FollowerTrack track = offline::follow_track(k_rate, {}, with_source(Source::Note, 45), tone.samples);
    ASSERT_EQ(track.points.size(), tone.samples.size());
    EXPECT_FALSE(track.points[lead - 1].voiced);
    EXPECT_TRUE(track.points[lead + 1440].voiced);
    EXPECT_EQ(track.points[lead + 1440].note, 45.0f);
    const TrackerScore score = offline::score_track(track, tone.labels, k_rate);
    EXPECT_EQ(score.error_rate, 0.0f);
    EXPECT_EQ(score.miss_rate, 0.0f);
}

TEST(ScoreTracker, SilenceLabelledSilentScoresClean) {
    const std::vector<float> silence(24000, 0.0f);
    const std::vector<Label> labels(silence.size(), label(LabelKind::Silence));
    for (Source source : {Source::Audio, Source::Midi, Source::Note}) {
        const TrackerScore score = offline::score_tracker(k_rate, {}, with_source(source), silence, labels);
        EXPECT_FLOAT_EQ(score.duration_s, 0.5f);
        EXPECT_EQ(score.error_rate, 0.0f);
        EXPECT_EQ(score.miss_rate, 0.0f);
        EXPECT_EQ(score.changes_per_s, 0.0f);
    }
}

TEST(ScoreTracker, EmptyOrUnlabelledInputGivesZeroRatesNotNaN) {
    const TrackerScore empty = offline::score_tracker(k_rate, {}, {}, {}, {});
    EXPECT_EQ(empty.duration_s, 0.0f);
    EXPECT_EQ(empty.changes_per_s, 0.0f);
    EXPECT_EQ(empty.extra_changes_per_s, 0.0f);
    EXPECT_EQ(empty.error_rate, 0.0f);

    const LabelledTone tone = steady_tone(45.0f, 0.25f, 0.1f);
    const std::vector<Label> unscored(tone.samples.size(), label(LabelKind::Unscored));
    const TrackerScore score = offline::score_tracker(k_rate, {}, {}, tone.samples, unscored);
    EXPECT_EQ(score.error_rate, 0.0f);
    EXPECT_EQ(score.miss_rate, 0.0f);
    // Every change is extra when no note is labelled.
    EXPECT_EQ(score.extra_changes_per_s, score.changes_per_s);
    EXPECT_GT(score.changes_per_s, 0.0f);
}

TEST(ScoreTracker, CountsRunsOfOneLabelledNote) {
    const Label n29 = label(LabelKind::Note, 29.0f);
    const Label n31 = label(LabelKind::Note, 31.0f);
    const Label quiet = label(LabelKind::Silence);
    const Label skip = label(LabelKind::Unscored);
    struct Case {
        std::vector<Label> labels;
        uint64_t runs;
    };
    const Case cases[] = {
        {{}, 0},
        {{skip, quiet, skip}, 0},
        {{n29, n29, n29}, 1},
        {{skip, n29, skip, n29}, 1},  // an unscored stretch does not end a run
        {{n29, skip, n31}, 2},        // a different note starts one
        {{n29, quiet, n29}, 2},       // a silence ends one
        {{n29, n31, n29}, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(offline::count_note_runs(c.labels), c.runs);
}

// Broad bounds: they catch a scoring run that is misaligned by a lookahead
// (about 7 % errors on "growl" alone) or a tracker that has stopped working,
// not small changes in its decisions. The resonant sweep of "wobble" leaves
// the follower unsure for about a quarter of the note.
TEST(ScoreTracker, FollowsTheTestSignalsAt48k) {
    for (const offline::TestSignal& signal : offline::test_signals(k_rate)) {
        SCOPED_TRACE(signal.name);
        const TrackerScore score = offline::score_tracker(k_rate, {}, {}, signal.samples, signal.labels);
        EXPECT_FLOAT_EQ(score.duration_s, static_cast<float>(signal.samples.size()) / k_rate);
        EXPECT_LE(score.error_rate, 0.05f);
        EXPECT_LE(score.miss_rate, 0.3f);
        EXPECT_LE(score.extra_changes_per_s, 0.5f);
        EXPECT_GE(score.changes_per_s, score.extra_changes_per_s);
        if (signal.name == "noise riser") {
            EXPECT_EQ(score.miss_rate, 0.0f);  // nothing to miss
        } else {
            EXPECT_GT(score.changes_per_s, 0.0f);
        }
    }
}

}  // namespace
