#pragma once
// The active bells of the filter bank in series, run on blocks of frames with
// fixed coefficients, several bands per vector register. Band p works on frame
// n - p while band p + 1 works on frame n - p - 1 (a skewed pipeline), so the
// bands of one register step independently, each in exactly the arithmetic of
// run_band and in its order of operations: the output is bit for bit that of
// running every frame through the bands one by one.
//
// Lanes: band p (in running order) holds `channels` lanes from channels * p
// on, left first, in the arrays below; unused lanes hold zero coefficients.
// With one channel a register carries twice as many bands as with two, so a
// block costs about half the work.
#include <array>
#include <cstddef>

#include "bell.hpp"
#include "dsp/frame.hpp"

namespace vorel::core {

inline constexpr std::size_t k_cascade_bands = 64;

struct alignas(64) CascadeLanes {
    static constexpr std::size_t k_lanes = 2 * k_cascade_bands;

    // No bands: every coefficient and state zero.
    explicit CascadeLanes(unsigned channels = 2) : channels(channels) {}

    std::array<float, k_lanes> a1{};
    std::array<float, k_lanes> a2{};
    std::array<float, k_lanes> a3{};
    std::array<float, k_lanes> m1{};
    std::array<float, k_lanes> m2{};
    std::array<float, k_lanes> s1{};
    std::array<float, k_lanes> s2{};
    unsigned channels;  // 1 or 2: lanes per band

    // Band p takes these coefficients on every channel. m0 is always 1, and
    // 1 * y is y exactly, so the lanes leave that product out.
    void set_coefficients(std::size_t band, const BandCoefficients& c);
    // channel < channels.
    void set_state(std::size_t band, unsigned channel, BandState state);
    BandState state(std::size_t band, unsigned channel) const;
};

// Runs `frames` frames from `in` through the first `bands` bands into `out`
// (which may be `in`), updating their states. With one channel only the left
// samples are filtered and the right outputs are 0.
using CascadeKernel = void (*)(CascadeLanes& lanes, std::size_t bands, const dsp::Frame* in, dsp::Frame* out,
                               std::size_t frames);

// The widest kernel this CPU runs: 512-bit vectors when it has AVX-512F,
// 256-bit ones when it has AVX, else SSE2. All give identical results.
CascadeKernel cascade_kernel();
CascadeKernel cascade_kernel_sse2();
// Null when the CPU lacks AVX, or AVX-512F.
CascadeKernel cascade_kernel_avx();
CascadeKernel cascade_kernel_avx512();
// The 512-bit kernel's scheme at half its width, on AVX: nothing selects it;
// it lets a CPU without AVX-512 test that scheme. Null without AVX.
CascadeKernel cascade_kernel_avx_resident();

}  // namespace vorel::core
