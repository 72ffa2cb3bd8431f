/*
 * Tests a meter that takes one sample of each of two signals per step, together with a fundamental
 * frequency, and after every whole window reports a dB level for each harmonic of that fundamental
 * in each signal. Harmonic k is read at index k - 1. A full-scale sine reads 0 dB. Harmonics it
 * cannot measure read k_meter_floor_db. run_sine drives the meter one sample at a time. The last
 * test drives it through run() in chunks that never cross a window end, and compares the results
 * bit for bit with two single-signal reference meters.
 */
#include "dsp/meter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

#include "reference/meter.hpp"

namespace dsp {
namespace {

constexpr float k_window_ms = 85.0f;

// Feeds whole windows of a sine at frequency_hz while the meter follows fundamental_hz.
void run_sine(Meter& meter, float rate, float frequency_hz, float amplitude, float fundamental_hz,
              std::size_t windows = 1) {
    // Phase advance per sample: 330 Hz at 48000 Hz gives about 0.0432 rad.
    const double step = 2.0 * std::numbers::pi * frequency_hz / rate;
    for (std::size_t i = 0; i < windows * meter.window_length(); ++i) {
        const float x = amplitude * static_cast<float>(std::sin(step * static_cast<double>(i)));
        // The second signal is half the first, so its levels sit 20·log10(0.5) ≈ -6.02 dB lower.
        meter.step(x, 0.5f * x, fundamental_hz);
    }
}

TEST(Meter, WindowLasts85MsAndNeverFewerThan64Samples) {
    struct Case {
        float rate;
        float ms;
        std::size_t length;
    };
    // 85 ms at 8000 Hz is 680 samples, and at 44100 Hz 3748.5 becomes 3748. At 500 Hz the 42.5
    // samples, and a 0 ms window, are both raised to the 64-sample minimum.
    for (const Case c : {Case{8000, k_window_ms, 680}, Case{44100, k_window_ms, 3748}, Case{48000, k_window_ms, 4080},
                         Case{96000, k_window_ms, 8160}, Case{500, k_window_ms, 64}, Case{48000, 0.0f, 64}}) {
        EXPECT_EQ(Meter(c.rate, c.ms).window_length(), c.length) << c.rate << " Hz, " << c.ms << " ms";
    }
}

TEST(Meter, ReadsTheAmplitudeOfTheHarmonicItSitsOn) {
    Meter meter(48000.0f, k_window_ms);
    for (std::size_t signal : {0u, 1u}) {
        for (float level : meter.levels(signal)) EXPECT_EQ(level, k_meter_floor_db);
    }

    run_sine(meter, 48000.0f, 330.0f, 1.0f, 110.0f);
    // 330 Hz is the third harmonic of 110 Hz, so it is read at index 2, while the empty
    // fundamental at index 0 stays far below.
    EXPECT_NEAR(meter.levels(0)[2], 0.0f, 0.05f);
    EXPECT_LT(meter.levels(0)[0], -60.0f);
    EXPECT_NEAR(meter.levels(1)[2], -6.02f, 0.05f);  // the second signal at half the amplitude

    // The second window's reading replaces the first one rather than adding to it.
    run_sine(meter, 48000.0f, 330.0f, 0.5f, 110.0f);
    EXPECT_NEAR(meter.levels(0)[2], -6.02f, 0.05f);
}

TEST(Meter, HarmonicsAtOrAbove045OfTheRateReadTheFloor) {
    Meter meter(48000.0f, k_window_ms);
    // 21000 Hz is harmonic 21 of 1000 Hz, below 0.45 × 48000 = 21600 Hz. Harmonic 22 (22000 Hz)
    // and those above it lie past that limit.
    run_sine(meter, 48000.0f, 21000.0f, 1.0f, 1000.0f);
    EXPECT_NEAR(meter.levels(0)[20], 0.0f, 0.1f);
    for (std::size_t k = 22; k <= 32; ++k) EXPECT_EQ(meter.levels(0)[k - 1], k_meter_floor_db) << k;
}

TEST(Meter, SilenceOrNoNoteReadsTheFloor) {
    Meter meter(48000.0f, k_window_ms);
    run_sine(meter, 48000.0f, 330.0f, 0.0f, 110.0f);
    for (float level : meter.levels(0)) EXPECT_EQ(level, k_meter_floor_db);
    // A fundamental of 0 means no note, so even a full-scale tone reads the floor.
    run_sine(meter, 48000.0f, 330.0f, 1.0f, 0.0f);
    for (float level : meter.levels(0)) EXPECT_EQ(level, k_meter_floor_db);
}

TEST(Meter, TheFundamentalIsLatchedAtTheWindowStart) {
    Meter meter(48000.0f, k_window_ms);
    const std::size_t n = meter.window_length();
    // The fundamental changes after the first sample; the whole window still measures 110 Hz.
    meter.step(0.0f, 0.0f, 110.0f);
    const double step = 2.0 * std::numbers::pi * 330.0 / 48000.0;
    for (std::size_t i = 1; i < n; ++i) {
        const float x = static_cast<float>(std::sin(step * static_cast<double>(i)));
        meter.step(x, x, 0.0f);
    }
    EXPECT_NEAR(meter.levels(0)[2], 0.0f, 0.05f);
    // The next window was latched without a note.
    run_sine(meter, 48000.0f, 330.0f, 1.0f, 0.0f);
    EXPECT_EQ(meter.levels(0)[2], k_meter_floor_db);
}

TEST(Meter, ResetRestartsTheWindowAndClearsTheLevels) {
    Meter meter(48000.0f, k_window_ms);
    run_sine(meter, 48000.0f, 330.0f, 1.0f, 110.0f);
    // Half a window of something else, then reset: the next full window is clean.
    for (std::size_t i = 0; i < meter.window_length() / 2; ++i) meter.step(1.0f, 1.0f, 55.0f);
    meter.reset();
    for (float level : meter.levels(0)) EXPECT_EQ(level, k_meter_floor_db);
    run_sine(meter, 48000.0f, 330.0f, 0.5f, 110.0f);
    EXPECT_NEAR(meter.levels(0)[2], -6.02f, 0.05f);
}

// Both signals in uneven runs, for every count of measured harmonics (each
// vector width the recursions may be cut into): the reference's bits.
TEST(Meter, EveryHarmonicCountReadsTheReferenceBits) {
    constexpr float rate = 48000.0f;
    for (std::size_t measured = 1; measured <= k_meter_harmonics; ++measured) {
        // 0.45·rate/(m + 0.5) puts exactly m harmonics below the limit. For m = 2, f = 8640 Hz: 2f
        // = 17280 Hz is below 21600 Hz, but 3f = 25920 Hz is above it.
        const float fundamental = 0.45f * rate / (static_cast<float>(measured) + 0.5f);
        Meter meter(rate, k_window_ms);
        vorel::reference::Meter first(rate, k_window_ms);
        vorel::reference::Meter second(rate, k_window_ms);
        const std::size_t n = 2 * meter.window_length();
        std::vector<float> a(n);
        std::vector<float> b(n);
        for (std::size_t i = 0; i < n; ++i) {
            const auto t = static_cast<double>(i) / rate;
            a[i] = static_cast<float>(0.7 * std::sin(2.0 * std::numbers::pi * fundamental * 3.0 * t));
            // Mixing in a 997 Hz tone and minus half of a makes the two signals differ in every
            // harmonic.
            b[i] = static_cast<float>(0.3 * std::sin(2.0 * std::numbers::pi * 997.0 * t)) - 0.5f * a[i];
            first.step(a[i], fundamental);
            second.step(b[i], fundamental);
        }
        // Run lengths go 1, 4, 13, 40, 121, … and stay uneven, since run*3 % 509 + 1 never exceeds
        // 509.
        for (std::size_t i = 0, run = 1; i < n; i += run, run = run * 3 % 509 + 1) {
            // Each chunk is clipped so it ends at or before both the window end and the buffer
            // end.
            run = std::min({run, n - i, meter.frames_left()});
            meter.run(std::span(a).subspan(i, run), std::span(b).subspan(i, run), fundamental);
        }
        for (std::size_t k = 0; k < k_meter_harmonics; ++k) {
            // Comparing bit patterns demands exact equality, including the sign of zero.
            EXPECT_EQ(std::bit_cast<uint32_t>(meter.levels(0)[k]), std::bit_cast<uint32_t>(first.levels()[k]))
                << measured << " measured, harmonic " << k + 1;
            EXPECT_EQ(std::bit_cast<uint32_t>(meter.levels(1)[k]), std::bit_cast<uint32_t>(second.levels()[k]))
                << measured << " measured, harmonic " << k + 1;
        }
    }
}

}  // namespace
}  // namespace dsp
