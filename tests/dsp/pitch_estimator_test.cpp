#include "dsp/pitch_estimator.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "reference/pitch_estimator.hpp"

namespace dsp {
namespace {

// The detector's geometry at 48000 Hz: 6000 Hz analysis rate, longest lag 200.
constexpr float k_analysis_rate = 6000.0f;
constexpr std::size_t k_window = 403;
constexpr std::size_t k_difference = 204;

std::vector<float> sine(float frequency_hz, std::size_t length = k_window, float amplitude = 0.5f) {
    std::vector<float> x(length);
    for (std::size_t i = 0; i < length; ++i) {
        x[i] = amplitude *
               std::sin(2.0f * std::numbers::pi_v<float> * frequency_hz * static_cast<float>(i) / k_analysis_rate);
    }
    return x;
}

PitchEstimate estimate(const std::vector<float>& window, std::size_t difference_length = k_difference) {
    std::vector<float> difference(difference_length);
    return estimate_pitch(window, k_analysis_rate, 30.0f, 500.0f, difference);
}

TEST(PitchEstimator, FindsTheFrequencyOfASine) {
    for (float f : {31.0f, 43.65f, 61.7f, 110.0f, 220.0f, 333.0f, 480.0f}) {
        const PitchEstimate e = estimate(sine(f));
        ASSERT_TRUE(e.found) << f;
        EXPECT_NEAR(e.frequency_hz, f, f * 2e-3f) << f;
        EXPECT_GT(e.confidence, 0.95f) << f;
        EXPECT_LE(e.confidence, 1.0f) << f;
    }
}

TEST(PitchEstimator, TakesTheFundamentalOfARichTone) {
    // Strong second and third harmonics must not pull the estimate up an octave.
    std::vector<float> x = sine(55.0f);
    const std::vector<float> h2 = sine(110.0f, k_window, 0.8f);
    const std::vector<float> h3 = sine(165.0f, k_window, 0.6f);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] += h2[i] + h3[i];
    const PitchEstimate e = estimate(x);
    ASSERT_TRUE(e.found);
    EXPECT_NEAR(e.frequency_hz, 55.0f, 0.2f);
}

TEST(PitchEstimator, FindsNothingWithoutAUsableWindow) {
    EXPECT_FALSE(estimate(std::vector<float>(k_window, 0.0f)).found);   // silent
    EXPECT_FALSE(estimate(std::vector<float>(k_window, 1e-5f)).found);  // within 1e-9 per sample
    EXPECT_FALSE(estimate(sine(110.0f, 201)).found);                    // shorter than the longest lag + 2
    EXPECT_FALSE(estimate(sine(110.0f, 390)).found);                    // comparison shorter than the lag
    EXPECT_FALSE(estimate(sine(110.0f), 15).found);                     // the buffer leaves no lags
    EXPECT_FALSE(estimate(sine(25.0f)).found);                          // every dip above the limit
}

TEST(PitchEstimator, ASmallerBufferShortensTheLongestLag) {
    // With room for lags up to 98 only, a 40 Hz tone (period 150) is not seen,
    // while 80 Hz (period 75) still is.
    const PitchEstimate low = estimate(sine(40.0f), 100);
    EXPECT_FALSE(low.found && std::fabs(low.frequency_hz - 40.0f) < 1.0f);
    const PitchEstimate e = estimate(sine(80.0f), 100);
    ASSERT_TRUE(e.found);
    EXPECT_NEAR(e.frequency_hz, 80.0f, 0.2f);
}

TEST(PitchEstimator, ANonNumberNeverGivesAConfidentPitch) {
    std::vector<float> x = sine(110.0f);
    x[200] = std::numeric_limits<float>::quiet_NaN();
    const PitchEstimate e = estimate(x);
    EXPECT_FALSE(e.found && e.confidence >= 0.5f);
}

TEST(PitchEstimator, WritesOnlyTheDifferenceBuffer) {
    const std::vector<float> x = sine(110.0f);
    std::vector<float> difference(k_difference, -7.0f);
    const PitchEstimate e = estimate_pitch(x, k_analysis_rate, 30.0f, 500.0f, difference);
    ASSERT_TRUE(e.found);
    EXPECT_EQ(difference[0], 1.0f);
    // Lags 1 to one past the chosen one are written; the last two slots stay as they were.
    for (std::size_t tau = 1; tau <= 56; ++tau) EXPECT_NE(difference[tau], -7.0f) << tau;
    EXPECT_EQ(difference[202], -7.0f);
    EXPECT_EQ(difference[203], -7.0f);
    // The chosen lag (period 54.5) dips below the threshold.
    EXPECT_LT(std::fmin(difference[54], difference[55]), k_difference_threshold);
}

// Tones across and beyond the lag range, a tone over noise, noise, near
// silence and a non-number: the reference's estimate, bit for bit, and its
// normalised differences wherever the lags summed so far reach.
TEST(PitchEstimator, EstimatesAndWrittenDifferencesHaveTheReferenceBits) {
    std::vector<std::vector<float>> windows;
    for (float hz = 20.0f; hz < 700.0f; hz *= 1.09f) windows.push_back(sine(hz));
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.2f);
    std::vector<float> noisy = sine(43.65f);
    for (float& x : noisy) x += noise(random);
    windows.push_back(noisy);
    std::vector<float> white(k_window);
    for (float& x : white) x = noise(random);
    windows.push_back(white);
    windows.push_back(sine(110.0f, k_window, 1e-6f));
    std::vector<float> broken = sine(110.0f);
    broken[300] = std::numeric_limits<float>::quiet_NaN();
    windows.push_back(broken);
    const float unwritten = std::bit_cast<float>(0x7FC01234u);  // a NaN no sum gives
    for (const std::vector<float>& x : windows) {
        std::vector<float> difference(k_difference, unwritten);
        std::vector<float> expected_difference(k_difference);
        const PitchEstimate e = estimate_pitch(x, k_analysis_rate, 30.0f, 500.0f, difference);
        const vorel::reference::PitchEstimate expected =
            vorel::reference::estimate_pitch(x, k_analysis_rate, 30.0f, 500.0f, expected_difference);
        ASSERT_EQ(e.found, expected.found);
        EXPECT_EQ(std::bit_cast<uint32_t>(e.frequency_hz), std::bit_cast<uint32_t>(expected.frequency_hz));
        EXPECT_EQ(std::bit_cast<uint32_t>(e.confidence), std::bit_cast<uint32_t>(expected.confidence));
        for (std::size_t tau = 0; tau < k_difference; ++tau) {
            if (std::bit_cast<uint32_t>(difference[tau]) == std::bit_cast<uint32_t>(unwritten)) continue;
            ASSERT_EQ(std::bit_cast<uint32_t>(difference[tau]), std::bit_cast<uint32_t>(expected_difference[tau]))
                << tau;
        }
    }
}

}  // namespace
}  // namespace dsp
