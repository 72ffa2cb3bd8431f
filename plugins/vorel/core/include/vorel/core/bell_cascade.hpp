#pragma once
// The active bells of the filter bank in series, run on blocks of frames with
// fixed coefficients, several bands per vector register. Band p works on frame
// n - p while band p + 1 works on frame n - p - 1 (a skewed pipeline), so the
// bands of one register step independently, each in exactly the arithmetic of
// run_band and in its order of operations: the output is bit for bit that of
// running every frame through the bands one by one.
//
// Lanes: band p (in running order) holds lanes 2p (left) and 2p + 1 (right)
// of the arrays below; unused lanes hold zero coefficients. Both channels are
// always run; with one channel the right lanes carry silence.
#include <array>
#include <cstddef>

#include "bell.hpp"
#include "dsp/frame.hpp"

namespace vorel {

inline constexpr std::size_t k_cascade_bands = 64;

struct alignas(32) CascadeLanes {
    static constexpr std::size_t k_lanes = 2 * k_cascade_bands;
    std::array<float, k_lanes> a1{};
    std::array<float, k_lanes> a2{};
    std::array<float, k_lanes> a3{};
    std::array<float, k_lanes> m1{};
    std::array<float, k_lanes> m2{};
    std::array<float, k_lanes> s1{};
    std::array<float, k_lanes> s2{};

    // Band p takes these coefficients on both channels. m0 is always 1, and
    // 1 * y is y exactly, so the lanes leave that product out.
    void set_coefficients(std::size_t band, const BandCoefficients& c);
    void set_state(std::size_t band, unsigned channel, BandState state);
    BandState state(std::size_t band, unsigned channel) const;
};

// Runs `frames` frames from `in` through the first `bands` bands into `out`
// (which may be `in`), updating their states.
using CascadeKernel = void (*)(CascadeLanes& lanes, std::size_t bands, const dsp::Frame* in, dsp::Frame* out,
                               std::size_t frames);

// The widest kernel this CPU runs: 256-bit vectors when it has AVX, else SSE2.
// Both give identical results.
CascadeKernel cascade_kernel();
CascadeKernel cascade_kernel_sse2();
// Null when the CPU lacks AVX.
CascadeKernel cascade_kernel_avx();

}  // namespace vorel
