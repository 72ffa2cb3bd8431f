/*
 * Drives a FilterBank directly at 48 kHz in stereo, one step at a time, to check how it tunes to a
 * note, glides, switches bands on and off and moves its gains. The fixture's take hands over the
 * settings and then settles the gains, so each test starts at the targets instead of gliding into
 * them. steps advances the per-frame state with the note-active and voiced flags. filter runs one
 * frame in place through the bands. play sets a note and steps once so that it takes effect.
 */
#include "vorel/core/filter_bank.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "dsp/notes.hpp"

namespace vorel::core {
namespace {

constexpr float k_bank_rate = 48000.0f;
// 48 frames per millisecond at k_bank_rate, so steps(20 * k_frames_per_ms) advances 20 ms.
constexpr int k_frames_per_ms = 48;

class FilterBankTest : public ::testing::Test {
protected:
    // Takes the settings as the engine's first apply does.
    void take(const Settings& s) {
        settings = s;
        bank.take(s);
        // Without settle_gains the gains would glide from their previous values; the tests expect
        // a first note to show its targets at once.
        bank.settle_gains();
    }
    void steps(int frames, bool note_active = true, bool voiced = true) {
        for (int i = 0; i < frames; ++i) bank.step(note_active, voiced);
    }
    dsp::Frame filter(dsp::Frame x) {
        bank.filter({&x, 1}, {&x, 1});
        return x;
    }
    // Starts a followed, confirmed note at once.
    void play(float frequency_hz) {
        // In these tests, passing false makes the frequency exact after one step, while passing
        // true with a retune time glides.
        bank.set_pitch(dsp::frequency_to_note(frequency_hz), false);
        steps(1);
    }

    Settings settings;
    FilterBank bank{k_bank_rate, 2};
};

TEST_F(FilterBankTest, SnapRoundsTheNoteBeforeTuning) {
    take(Settings{});
    // With snap on, 45.4 rounds to note 45, which is 110 Hz; with snap off the extra 0.4 semitone
    // stays, a factor of 2^(0.4/12).
    bank.set_pitch(45.4f, false);
    steps(1);
    EXPECT_FLOAT_EQ(bank.frequency(), 110.0f);

    Settings free;
    free.snap = false;
    take(free);
    bank.set_pitch(45.4f, false);
    steps(1);
    EXPECT_FLOAT_EQ(bank.frequency(), 110.0f * std::exp2(0.4f / 12.0f));
}

TEST_F(FilterBankTest, BendIsIgnoredWhileSnapping) {
    take(Settings{});
    play(110.0f);
    bank.bend(46.0f);
    EXPECT_FLOAT_EQ(bank.target_frequency(), 110.0f);

    Settings free;
    free.snap = false;
    take(free);
    // Note 57 is 220 Hz. The target follows the bend at once, while frequency() starts gliding and
    // is still below 200 Hz after one step.
    bank.bend(57.0f);
    EXPECT_FLOAT_EQ(bank.target_frequency(), 220.0f);
    steps(1);
    EXPECT_LT(bank.frequency(), 200.0f) << "a bend glides";
}

TEST_F(FilterBankTest, GlideFollowsTheRetuneTime) {
    Settings s;
    s.snap = false;
    s.smooth = 30.0f;
    take(s);
    play(100.0f);
    bank.set_pitch(dsp::frequency_to_note(200.0f), true);
    // The glide is exponential with a time constant of smooth / 3. After 10 ms of a 30 ms smooth
    // it has covered 1 - e^-1 of the 100 Hz gap, about 163.2 Hz. After 30 ms in all it has covered
    // 1 - e^-3, about 195.0 Hz.
    steps(10 * k_frames_per_ms);
    EXPECT_NEAR(bank.frequency(), 100.0f + 100.0f * (1.0f - std::exp(-1.0f)), 0.3f);
    steps(20 * k_frames_per_ms);
    EXPECT_NEAR(bank.frequency(), 195.0f, 0.3f);
}

TEST_F(FilterBankTest, GlideWithoutRetuneTimeJumps) {
    Settings s;
    s.smooth = 0.0f;
    take(s);
    play(100.0f);
    bank.set_pitch(57.0f, true);
    steps(1);
    EXPECT_FLOAT_EQ(bank.frequency(), 220.0f);
}

TEST_F(FilterBankTest, BandsAtOrAboveTheHighestCentreStayOff) {
    Settings s;
    s.snap = false;
    // With snap off, 1000 Hz stays exact, so harmonic band k sits at k * 1000 Hz and its between
    // band at (k + 0.5) * 1000 Hz.
    s.harmonics = 32;
    s.gains.fill(-6.0f);
    s.between = -6.0f;
    take(s);
    play(1000.0f);
    for (std::size_t k = 1; k <= 32; ++k) {
        SCOPED_TRACE(k);
        // 21 * 1000 Hz and 21.5 * 1000 Hz lie below 0.45 * 48000 Hz; 22 * 1000 Hz does not.
        EXPECT_EQ(bank.active(k - 1), k <= 21);
        // Indices 32 and up are the between bands, and they are cut at the same point as the
        // harmonic bands.
        EXPECT_EQ(bank.active(32 + k - 1), k <= 21);
    }
}

TEST_F(FilterBankTest, FlatBandsAreOff) {
    Settings s;
    s.gains[2] = -12.0f;
    take(s);
    play(110.0f);
    // Only band 2, whose gain differs from 0 dB, is active; the flat bands are off.
    for (std::size_t j = 0; j < k_band_count; ++j) EXPECT_EQ(bank.active(j), j == 2) << j;
}

TEST_F(FilterBankTest, FirstNoteTakesItsGainsAtOnceThenPassThroughGlidesFlat) {
    Settings s;
    s.gains[2] = -12.0f;
    take(s);
    play(110.0f);
    EXPECT_EQ(bank.gain(2), -12.0f);
    EXPECT_TRUE(bank.active(2));

    // An unconfirmed note: the gains move to 0 dB with 20 ms per refresh, then the band is off.
    steps(20 * k_frames_per_ms, true, false);
    EXPECT_TRUE(bank.passing_through());
    // After 20 ms, one time constant, -12 dB has decayed to -12 * e^-1, about -4.41 dB.
    EXPECT_NEAR(bank.gain(2), -12.0f * std::exp(-1.0f), 0.05f);
    steps(400 * k_frames_per_ms, true, false);
    // Exactly 0, not just close: the glide has reached its target by 400 ms, and only then does
    // the band go off.
    EXPECT_EQ(bank.gain(2), 0.0f);
    EXPECT_FALSE(bank.active(2));

    // Confirmed again on the tuned bank: the gain glides back instead of jumping.
    steps(20 * k_frames_per_ms);
    EXPECT_FALSE(bank.passing_through());
    // Rising from 0 dB toward -12 dB over one time constant gives -12 * (1 - e^-1), about -7.59
    // dB.
    EXPECT_NEAR(bank.gain(2), -12.0f * (1.0f - std::exp(-1.0f)), 0.05f);
}

TEST_F(FilterBankTest, AReactivatedBandStartsFromClearedStates) {
    Settings s;
    s.gains[2] = -12.0f;
    take(s);
    play(110.0f);
    for (int i = 0; i < 1000; ++i) {
        const float x = std::sin(0.043f * static_cast<float>(i));
        filter({x, x});
        bank.step(true, true);
    }
    // Flat while unconfirmed: the band switches off with its states ringing.
    steps(400 * k_frames_per_ms, true, false);
    ASSERT_FALSE(bank.active(2));
    // With voiced back to true, the band returns at a refresh, and 16 steps are enough to reach
    // one.
    steps(16);  // the next refresh
    ASSERT_TRUE(bank.active(2));
    const dsp::Frame y = filter({0.0f, 0.0f});
    // Exact zeros from a zero input show that the filter states were cleared on reactivation, not
    // carried over from the 1000 sine frames above.
    EXPECT_EQ(y.left, 0.0f);
    EXPECT_EQ(y.right, 0.0f);
}

TEST_F(FilterBankTest, AnEndedNoteKeepsItsShapeAndFrequency) {
    Settings s;
    s.gains[2] = -12.0f;
    take(s);
    play(110.0f);
    // With the note ended, frequency, gains and bands stay exactly as they were, and pass-through
    // stays off because the note had been confirmed.
    steps(100 * k_frames_per_ms, false, false);
    EXPECT_FALSE(bank.passing_through());
    EXPECT_FALSE(bank.voiced());
    EXPECT_EQ(bank.frequency(), 110.0f);
    EXPECT_EQ(bank.gain(2), -12.0f);
    EXPECT_TRUE(bank.active(2));

    // Pass-through also sticks once the unconfirmed note ends.
    steps(1, true, false);
    // One unvoiced step turns pass-through on, and the ended step after it keeps it on.
    steps(1, false, false);
    EXPECT_TRUE(bank.passing_through());
}

TEST_F(FilterBankTest, ResetForgetsTheNoteAndTheNextOneJumpsIn) {
    Settings s;
    s.gains[2] = -12.0f;
    take(s);
    play(110.0f);
    steps(10, true, false);  // gains on their way to 0 dB
    // Reset comes mid-glide and still clears everything, so the frame below passes through
    // unchanged.
    bank.reset();
    EXPECT_EQ(bank.frequency(), 0.0f);
    EXPECT_FALSE(bank.passing_through());
    for (std::size_t j = 0; j < k_band_count; ++j) EXPECT_FALSE(bank.active(j));
    const dsp::Frame x{0.25f, -0.5f};
    const dsp::Frame y = filter(x);
    EXPECT_EQ(y.left, x.left);
    EXPECT_EQ(y.right, x.right);

    play(220.0f);
    // After reset the new note does not glide: frequency and gain reach their targets within
    // play's single step.
    EXPECT_EQ(bank.frequency(), 220.0f);
    EXPECT_EQ(bank.gain(2), -12.0f);
}

}  // namespace
}  // namespace vorel::core
