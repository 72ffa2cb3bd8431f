#include "dsp/pitch_detector.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include "tone_writer.hpp"

namespace dsp {
namespace {

using testing::ToneWriter;

using testing::k_rate;

class PitchDetectorTest : public ::testing::Test {
protected:
    PitchDetectorTest() : geometry_(tracker_geometry(k_rate, {})), detector_(k_rate, {}, geometry_) {}

    void feed(std::span<const float> samples) {
        for (float x : samples) detector_.input_step(x);
    }
    Detection detect(Scale scale = Scale::Off, uint8_t root = 29, bool played = false, bool pitch = true) {
        FollowerSettings settings;
        settings.scale = scale;
        settings.note = root;
        settings.played = played;
        return detector_.detect(settings, pitch);
    }
    // Fills the whole analysis window (and the lowpass's settling time) with a tone.
    Detection detect_tone(float frequency_hz, Scale scale = Scale::Off, uint8_t root = 29) {
        feed(ToneWriter(k_rate).tone(frequency_hz, 0.1f, 0.2f).samples());
        return detect(scale, root);
    }

    TrackerGeometry geometry_;
    PitchDetector detector_;
};

TEST_F(PitchDetectorTest, FindsTheNoteOfATone) {
    const Detection d = detect_tone(110.0f);  // -20 dBFS
    ASSERT_EQ(d.status, DetectionStatus::Pitched);
    EXPECT_NEAR(d.value, 45.0f, 0.01f);
}

TEST_F(PitchDetectorTest, KeyLockSnapsToTheKey) {
    struct Case {
        float frequency_hz;
        Scale scale;
        uint8_t root;
        float note;
    };
    const Case cases[] = {
        {110.0f, Scale::Major, 45, 45.0f},
        {113.0f, Scale::Major, 45, 45.0f},  // 45.47: A is nearer than A#, which is out of the key
        {87.31f, Scale::Root, 29, 41.0f},   // F2: the octave comes from the audio
        {174.61f, Scale::Root, 29, 53.0f},  // F3
    };
    for (const Case& c : cases) {
        detector_.reset();
        const Detection d = detect_tone(c.frequency_hz, c.scale, c.root);
        ASSERT_EQ(d.status, DetectionStatus::Pitched) << c.frequency_hz;
        EXPECT_EQ(d.value, c.note) << c.frequency_hz;
    }
}

TEST_F(PitchDetectorTest, TonesOutsideTheLagRange) {
    // Below the longest lag nothing passes; above the shortest the estimate
    // lands on twice the period; just below 30 Hz it sticks to the last lag.
    EXPECT_EQ(detect_tone(25.0f).status, DetectionStatus::Unpitched);

    detector_.reset();
    const Detection high = detect_tone(700.0f);
    ASSERT_EQ(high.status, DetectionStatus::Pitched);
    EXPECT_NEAR(note_to_frequency(high.value), 350.0f, 2.0f);

    detector_.reset();
    const Detection low = detect_tone(29.0f);
    ASSERT_EQ(low.status, DetectionStatus::Pitched);
    EXPECT_NEAR(note_to_frequency(low.value), 30.0f, 0.5f);
}

TEST_F(PitchDetectorTest, NoiseIsUnpitched) {
    feed(ToneWriter(k_rate).noise(0.3f, 0.2f).samples());
    EXPECT_EQ(detect().status, DetectionStatus::Unpitched);
}

TEST_F(PitchDetectorTest, TheLevelCheckLooksAtTheOldestHopOnly) {
    EXPECT_EQ(detect().status, DetectionStatus::Quiet);  // digital silence

    // Loud only in the newest 40 ms of the 67 ms window: quiet where the output is now.
    feed(ToneWriter(k_rate).silence(0.2f).tone(110.0f, 0.5f, 0.04f).samples());
    const Detection newest = detect();
    EXPECT_EQ(newest.status, DetectionStatus::Quiet);
    EXPECT_EQ(newest.value, 0.0f);  // the mean square of the checked samples

    // Loud only in the oldest part: still checked as loud.
    detector_.reset();
    feed(ToneWriter(k_rate).tone(110.0f, 0.5f, 0.2f).silence(0.04f).samples());
    EXPECT_NE(detect().status, DetectionStatus::Quiet);
}

TEST_F(PitchDetectorTest, WithoutThePitchATonePassesTheLevelCheckUnpitched) {
    EXPECT_EQ(detect(Scale::Off, 29, true, false).status, DetectionStatus::Quiet);
    feed(ToneWriter(k_rate).tone(110.0f, 0.5f, 0.2f).samples());
    const Detection pitched = detect(Scale::Off, 29, true);
    ASSERT_EQ(pitched.status, DetectionStatus::Pitched);
    const Detection level = detect(Scale::Off, 29, true, false);
    EXPECT_EQ(level.status, DetectionStatus::Unpitched);
    EXPECT_GT(level.value, 0.0f);  // the mean square
    EXPECT_EQ(level.peak, pitched.peak);
    EXPECT_FALSE(level.octave_up_fits);
}

TEST_F(PitchDetectorTest, TheLevelCheckIsSixDecibelsBelowTheGate) {
    // A -45 dBFS tone is 3 dB under a -42 dB gate: still loud enough to detect;
    // at -50 dBFS it is quiet.
    const float at_45 = std::pow(10.0f, -45.0f / 20.0f) * std::numbers::sqrt2_v<float>;
    feed(ToneWriter(k_rate).tone(110.0f, at_45, 0.2f).samples());
    EXPECT_EQ(detect().status, DetectionStatus::Pitched);
    detector_.reset();
    const float at_50 = std::pow(10.0f, -50.0f / 20.0f) * std::numbers::sqrt2_v<float>;
    feed(ToneWriter(k_rate).tone(110.0f, at_50, 0.2f).samples());
    EXPECT_EQ(detect().status, DetectionStatus::Quiet);
}

TEST_F(PitchDetectorTest, ReportsAHopEveryFiveMilliseconds) {
    std::vector<std::size_t> hop_ends;
    for (std::size_t i = 0; i < 1000; ++i) {
        if (detector_.input_step(0.0f).hop_ended) hop_ends.push_back(i);
    }
    // D * H = 240 input samples per hop; the first analysis sample is the D-th input.
    EXPECT_EQ(hop_ends, (std::vector<std::size_t>{239, 479, 719, 959}));
}

TEST_F(PitchDetectorTest, ANonNumberStaysUntilReset) {
    ToneWriter tone(k_rate);
    tone.tone(110.0f, 0.1f, 0.2f);
    feed(tone.samples());
    detector_.input_step(std::numeric_limits<float>::quiet_NaN());
    feed(tone.samples());
    EXPECT_EQ(detect().status, DetectionStatus::Unpitched);

    detector_.reset();
    EXPECT_EQ(detect().status, DetectionStatus::Quiet);  // the ring is zeroed
    feed(tone.samples());
    EXPECT_EQ(detect().status, DetectionStatus::Pitched);
}

// With the played-bass rules a detection tells whether half its period fits the
// window too: a note over a weaker line an octave below reads as that octave,
// and its octave up is flagged; a low note with a weak octave is not.
TEST_F(PitchDetectorTest, WithThePlayedRulesTellsWhetherTheOctaveUpFits) {
    struct Case {
        float low;   // amplitude of a 55 Hz line
        float high;  // and of a 110 Hz line
        bool played;
        float note;
        bool fits;
    };
    const Case cases[] = {
        {0.03f, 0.1f, true, 33.0f, true},    // read an octave low, flagged
        {0.03f, 0.1f, false, 33.0f, false},  // flagged only with the played-bass rules
        {0.01f, 0.1f, true, 45.0f, false},   // the weak line leaves the note as it is
        {0.08f, 0.1f, true, 33.0f, false},   // a line this strong is the note
        {0.1f, 0.02f, true, 33.0f, false},   // a low note with a weak octave
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.low << " at 55 Hz, " << c.high << " at 110 Hz, played " << c.played);
        detector_.reset();
        const std::vector<float> low = ToneWriter(k_rate).tone(55.0f, c.low, 0.2f).samples();
        const std::vector<float> high = ToneWriter(k_rate).tone(110.0f, c.high, 0.2f).samples();
        for (std::size_t i = 0; i < low.size(); ++i) detector_.input_step(low[i] + high[i]);
        const Detection d = detect(Scale::Off, 29, c.played);
        ASSERT_EQ(d.status, DetectionStatus::Pitched);
        EXPECT_NEAR(d.value, c.note, 0.1f);
        EXPECT_EQ(d.octave_up_fits, c.fits);
    }
}

}  // namespace
}  // namespace dsp
