/*
 * Checks the generated test signals against fixed expectations: names and order, lengths at 48 kHz
 * and 44.1 kHz, and the sample indices where labels switch on chosen signals. It also checks the
 * fade shape of the 808 slide, that the noise riser is always labelled silent and gets louder, and
 * that every signal is repeatable, finite, peaks between 0.05 and 1 and is zero where labelled
 * silent. The 48 kHz set is built once and shared through signals_48k, and signal_named finds a
 * signal in it by name.
 */
#include "offline/test_signals.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using offline::Label;
using offline::LabelKind;
using offline::TestSignal;

// Label stores its kind as uint32_t, so the enum is cast to compare like with like.
constexpr uint32_t kind(LabelKind k) { return static_cast<uint32_t>(k); }

// A function-local static: built on the first call and reused by every later test in the run.
const std::vector<TestSignal>& signals_48k() {
    static const std::vector<TestSignal> signals = offline::test_signals(48000.0f);
    return signals;
}

const TestSignal& signal_named(const std::string& name) {
    for (const TestSignal& signal : signals_48k()) {
        if (signal.name == name) return signal;
    }
    // Throwing makes an unknown name fail the test; there is no signal to return a reference to.
    throw std::runtime_error("no signal " + name);
}

TEST(TestSignals, NamesOrderAndLengths) {
    struct Expected {
        const char* name;
        std::size_t at_48k;
        std::size_t at_44k1;
    };
    // Lengths scale with the rate. 192000 at 48 kHz and 176400 at 44.1 kHz are both 4 s; 153600
    // and 141120 are 3.2 s; 144000 and 132300 are 3 s.
    const Expected expected[] = {
        {"growl", 192000, 176400},   {"hard growl", 192000, 176400},  {"wobble", 192000, 176400},
        {"reese", 192000, 176400},   {"formant", 192000, 176400},     {"808 slide", 153600, 141120},
        {"layered", 192000, 176400}, {"noise riser", 144000, 132300},
    };
    const std::vector<TestSignal> signals_44k1 = offline::test_signals(44100.0f);
    ASSERT_EQ(signals_48k().size(), std::size(expected));
    ASSERT_EQ(signals_44k1.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(signals_48k()[i].name, expected[i].name);
        EXPECT_EQ(signals_48k()[i].samples.size(), expected[i].at_48k);
        EXPECT_EQ(signals_48k()[i].labels.size(), expected[i].at_48k);
        EXPECT_EQ(signals_44k1[i].samples.size(), expected[i].at_44k1);
        EXPECT_EQ(signals_44k1[i].labels.size(), expected[i].at_44k1);
    }
}

// The 30 ms attack test is made in single precision: at sample 6240 the time
// since the note began is still just below 0.03.
TEST(TestSignals, GrowlLabelsSwitchAtTheNoteAndAfterItsAttack) {
    // At 48 kHz, 4800 is 0.1 s, where silence gives way to the note. 6241 is the first sample
    // after 1440 samples, or 30 ms. 91200 is 1.9 s, and 96000 (2 s) starts the next note's
    // unscored attack.
    const std::vector<Label>& labels = signal_named("growl").labels;
    EXPECT_EQ(labels[4799].kind, kind(LabelKind::Silence));
    EXPECT_EQ(labels[4800].kind, kind(LabelKind::Unscored));
    EXPECT_EQ(labels[4800].value, 0.0f);
    EXPECT_EQ(labels[6240].kind, kind(LabelKind::Unscored));
    EXPECT_EQ(labels[6241].kind, kind(LabelKind::Note));
    EXPECT_EQ(labels[6241].value, 29.0f);
    EXPECT_EQ(labels[91199].kind, kind(LabelKind::Note));  // just before 1.9 s
    EXPECT_EQ(labels[91200].kind, kind(LabelKind::Silence));
    EXPECT_EQ(labels[96000].kind, kind(LabelKind::Unscored));
    EXPECT_EQ(labels[100000].value, 32.0f);
}

TEST(TestSignals, SlideOf808IsUnscoredAndFadesOnlyAtItsEnds) {
    const TestSignal& slide = signal_named("808 slide");
    EXPECT_EQ(slide.labels[47999].kind, kind(LabelKind::Note));
    EXPECT_EQ(slide.labels[47999].value, 36.0f);
    // Samples 48000 to 52800 are 1.0 s to 1.1 s: the glide from note 36 to note 31 is left
    // unscored.
    for (std::size_t i = 48000; i < 52800; ++i) {
        ASSERT_EQ(slide.labels[i].kind, kind(LabelKind::Unscored)) << i;
    }
    EXPECT_EQ(slide.labels[52800].kind, kind(LabelKind::Note));
    EXPECT_EQ(slide.labels[52800].value, 31.0f);
    EXPECT_EQ(slide.labels[144000].kind, kind(LabelKind::Silence));

    // 5 ms linear fade in from 0.1 s, none at the note change, fade out before 3 s.
    for (std::size_t k = 0; k <= 240; ++k) {
        // 240 samples are 5 ms at 48 kHz. The bound grows linearly from 0 to 0.6 starting at
        // sample 4800, with 1e-6 slack for rounding.
        ASSERT_LE(std::fabs(slide.samples[4800 + k]), 0.6f * static_cast<float>(k) / 240.0f + 1e-6f) << k;
    }
    // A third of a period either side of 1 s: a fade there would halve the peak.
    float around_change = 0.0f;
    // This is a window of 120 samples on each side of sample 48000.
    for (std::size_t i = 47880; i < 48120; ++i) around_change = std::fmax(around_change, std::fabs(slide.samples[i]));
    // 0.3 is half of the 0.6 peak the fades are measured against.
    EXPECT_GT(around_change, 0.3f);
    for (std::size_t k = 0; k < 240; ++k) {
        const float remaining = static_cast<float>(240 - k) / 240.0f;
        // 143760 is 144000 minus 240, so the fade out ends exactly at 3 s.
        ASSERT_LE(std::fabs(slide.samples[143760 + k]), 0.6f * remaining + 1e-6f) << k;
    }
    for (std::size_t i = 144000; i < slide.samples.size(); ++i) ASSERT_EQ(slide.samples[i], 0.0f) << i;
}

TEST(TestSignals, NoiseRiserIsNeverANoteAndRises) {
    const TestSignal& riser = signal_named("noise riser");
    // No note is ever labelled, so a tracker has nothing to miss on this signal.
    for (const Label& label : riser.labels) ASSERT_EQ(label.kind, kind(LabelKind::Silence));
    auto rms = [&](std::size_t from, std::size_t to) {
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i) sum += double(riser.samples[i]) * riser.samples[i];
        return std::sqrt(sum / double(to - from));
    };
    EXPECT_GT(rms(0, 48000), 0.0);
    // The last second must carry more than three times the RMS of the first.
    EXPECT_GT(rms(96000, 144000), 3.0 * rms(0, 48000));
}

TEST(TestSignals, AreRepeatableBoundedAndSilentOutsideTheirNotes) {
    const std::vector<TestSignal> again = offline::test_signals(48000.0f);
    for (std::size_t s = 0; s < again.size(); ++s) {
        const TestSignal& signal = signals_48k()[s];
        SCOPED_TRACE(signal.name);
        EXPECT_EQ(signal.samples, again[s].samples);  // the noise generators are seeded
        float peak = 0.0f;
        for (std::size_t i = 0; i < signal.samples.size(); ++i) {
            const float x = signal.samples[i];
            ASSERT_TRUE(std::isfinite(x)) << i;
            peak = std::fmax(peak, std::fabs(x));
            // The riser is excluded because it is sounding even though every label is Silence.
            if (signal.name != "noise riser" && signal.labels[i].kind == kind(LabelKind::Silence)) {
                ASSERT_EQ(x, 0.0f) << i;
            }
        }
        // The lower bound catches a signal that came out essentially silent.
        EXPECT_GT(peak, 0.05f);
        EXPECT_LE(peak, 1.0f);
    }
}

}  // namespace
