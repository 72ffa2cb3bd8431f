// The vector kernels against run_band, one frame and one band at a time:
// random coefficients and states, inputs with signed zeros, tiny and huge
// values, every band count and block length. Outputs and states must have
// identical bits, signs of zeros included.
#include "vorel/core/bell_cascade.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace vorel::core {
namespace {

// Bitwise, so -0.0f and 0.0f differ while a NaN matches a NaN with the same bits.
bool same_bits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

float awkward_sample(std::mt19937& random) {
    // Half the draws are ordinary values in [-1, 1); the rest are signed zeros, a tiny value and a
    // huge negative one.
    switch (random() % 8) {
        case 0: return 0.0f;
        case 1: return -0.0f;
        case 2: return 1e-30f;
        case 3: return -3e30f;
        default: return std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
    }
}

// Both layouts: with one channel the right inputs are awkward samples the
// kernel must not read, and the right outputs must be 0.
void expect_matches_run_band(CascadeKernel kernel, uint32_t seed) {
    // A fixed seed per kernel makes every failure repeat.
    std::mt19937 random(seed);
    for (const unsigned channels : {2u, 1u}) {
        SCOPED_TRACE(channels == 2 ? "stereo" : "mono");
        // Spans around the pipeline's depth for every count of registers of
        // 16 lanes (where a wide kernel starts keeping all bands in
        // registers) and of half that, then random ones.
        const std::size_t per_register = 8 * (3 - channels);
        // per_register is 8 in stereo and 16 in mono; full grows by half of it per step, e.g.
        // stereo 4, 8, 12 and mono 8, 16, 24, up to k_cascade_bands.
        std::vector<std::pair<std::size_t, std::size_t>> sizes;
        for (std::size_t registers = 1; registers <= 2 * k_cascade_bands / per_register; ++registers) {
            const std::size_t full = per_register * registers / 2;
            // The lowest and highest band count of each step, e.g. stereo with two registers gives
            // 5 and 8 bands.
            for (const std::size_t bands : {full - per_register / 2 + 1, full}) {
                // Frame counts around full, e.g. stereo full 8 gives 1, 7, 8, 9 and 16.
                for (const std::size_t frames : {std::size_t{1}, full - 1, full, full + 1, 2 * full}) {
                    sizes.emplace_back(bands, frames);
                }
            }
        }
        // 200 random sizes follow: 1 to k_cascade_bands bands, 1 to 300 frames.
        for (int trial = 0; trial < 200; ++trial)
            sizes.emplace_back(1 + random() % k_cascade_bands, 1 + random() % 300);
        for (std::size_t trial = 0; trial < sizes.size(); ++trial) {
            const auto [bands, frames] = sizes[trial];
            std::vector<BandCoefficients> coefficients(bands);
            std::vector<std::array<BandState, 2>> states(bands);
            // The reference keeps its own copies of coefficients and states and runs run_band on
            // them.
            CascadeLanes lanes(channels);
            for (std::size_t b = 0; b < bands; ++b) {
                // A quarter of the bands get a -0.0 dB gain, which carries the sign of zero into
                // the coefficient math.
                const float gain =
                    random() % 4 == 0 ? -0.0f : std::uniform_real_distribution<float>(-30.0f, 18.0f)(random);
                coefficients[b] =
                    bell_coefficients(48000.0f, std::uniform_real_distribution<float>(20.0f, 21000.0f)(random),
                                      std::uniform_real_distribution<float>(0.5f, 300.0f)(random), gain);
                lanes.set_coefficients(b, coefficients[b]);
                for (unsigned c = 0; c < channels; ++c) {
                    // A third of the states start at zero and the rest from awkward samples,
                    // covering fresh and running filters; in mono only channel 0 is set.
                    states[b][c] =
                        random() % 3 == 0 ? BandState{} : BandState{awkward_sample(random), awkward_sample(random)};
                    lanes.set_state(b, c, states[b][c]);
                }
            }
            std::vector<dsp::Frame> in(frames), got(frames);
            // Mono inputs still carry an awkward right sample, which must not reach the output.
            for (dsp::Frame& f : in) f = {awkward_sample(random), awkward_sample(random)};
            // Separate input and output buffers; the in-place case is checked below.
            kernel(lanes, bands, in.data(), got.data(), frames);
            for (std::size_t i = 0; i < frames; ++i) {
                // The reference runs every band in order on one frame, carrying state between
                // frames through states; the kernel must match this bit for bit.
                dsp::Frame want = in[i];
                for (std::size_t b = 0; b < bands; ++b) {
                    want.left = run_band(coefficients[b], states[b][0], want.left);
                    // In mono the expected right output is +0.0f, and same_bits rejects -0.0f.
                    want.right = channels == 2 ? run_band(coefficients[b], states[b][1], want.right) : 0.0f;
                }
                ASSERT_TRUE(same_bits(got[i].left, want.left) && same_bits(got[i].right, want.right))
                    << "trial " << trial << ", " << bands << " bands, frame " << i;
            }
            // A kernel whose outputs match but whose stored states drift still fails here.
            for (std::size_t b = 0; b < bands; ++b) {
                for (unsigned c = 0; c < channels; ++c) {
                    ASSERT_TRUE(same_bits(lanes.state(b, c).s1, states[b][c].s1) &&
                                same_bits(lanes.state(b, c).s2, states[b][c].s2))
                        << "trial " << trial << ", band " << b;
                }
            }
        }
    }
}

TEST(BellCascade, Sse2KernelIsRunBandFrameByFrame) { expect_matches_run_band(cascade_kernel_sse2(), 1); }

TEST(BellCascade, AvxKernelIsRunBandFrameByFrame) {
    const CascadeKernel avx = cascade_kernel_avx();
    // The kernel getters return null when the CPU lacks the instructions, and the test is skipped
    // rather than failed.
    if (avx == nullptr) GTEST_SKIP() << "this CPU has no AVX";
    expect_matches_run_band(avx, 2);
}

TEST(BellCascade, ResidentSchemeAtHalfWidthIsRunBandFrameByFrame) {
    const CascadeKernel resident = cascade_kernel_avx_resident();
    if (resident == nullptr) GTEST_SKIP() << "this CPU has no AVX";
    expect_matches_run_band(resident, 5);
}

TEST(BellCascade, Avx512KernelIsRunBandFrameByFrame) {
    const CascadeKernel avx512 = cascade_kernel_avx512();
    if (avx512 == nullptr) GTEST_SKIP() << "this CPU has no AVX-512F";
    expect_matches_run_band(avx512, 4);
}

TEST(BellCascade, InPlaceGivesTheSameFrames) {
    // Both lane sets get the same coefficients and keep their default states, so a runs into y
    // while b runs in place over x.
    std::mt19937 random(3);
    CascadeLanes a, b;
    for (std::size_t band = 0; band < 37; ++band) {
        // Centres at 100, 200, up to 3700 Hz, each with Q 5 and -6 dB.
        const BandCoefficients c = bell_coefficients(44100.0f, 100.0f * static_cast<float>(band + 1), 5.0f, -6.0f);
        a.set_coefficients(band, c);
        b.set_coefficients(band, c);
    }
    std::vector<dsp::Frame> x(500), y(500);
    for (dsp::Frame& f : x) f = {awkward_sample(random), awkward_sample(random)};
    // Whichever kernel cascade_kernel() returns; after the in-place call x holds b's output, which
    // is compared with y.
    cascade_kernel()(a, 37, x.data(), y.data(), x.size());
    cascade_kernel()(b, 37, x.data(), x.data(), x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_TRUE(same_bits(x[i].left, y[i].left) && same_bits(x[i].right, y[i].right)) << i;
}

}  // namespace
}  // namespace vorel::core
