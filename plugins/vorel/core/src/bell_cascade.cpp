#include "vorel/core/bell_cascade.hpp"

#include <algorithm>
#include <cstdint>

#include "dsp/cpu.hpp"

namespace vorel {

void CascadeLanes::set_coefficients(std::size_t band, const BandCoefficients& c) {
    for (std::size_t lane = 2 * band; lane < 2 * band + 2; ++lane) {
        a1[lane] = c.a1;
        a2[lane] = c.a2;
        a3[lane] = c.a3;
        m1[lane] = c.m1;
        m2[lane] = c.m2;
    }
}

void CascadeLanes::set_state(std::size_t band, unsigned channel, BandState state) {
    s1[2 * band + channel] = state.s1;
    s2[2 * band + channel] = state.s2;
}

BandState CascadeLanes::state(std::size_t band, unsigned channel) const {
    return {s1[2 * band + channel], s2[2 * band + channel]};
}

namespace {

// The helpers below are always inlined into the kernels, so the vector
// calling convention they would otherwise have does not matter.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Written once, compiled for each vector width: the generic vector code below
// becomes SSE2 or AVX instructions depending on the width and the target of
// the function it is compiled in.
#define VOREL_CASCADE_KERNEL(NAME, WIDTH)                                                                    \
    void NAME(CascadeLanes& lanes, std::size_t bands, const dsp::Frame* in, dsp::Frame* out,                \
              std::size_t frames) {                                                                           \
        using V = float __attribute__((vector_size(WIDTH * sizeof(float))));                                 \
        using M = int32_t __attribute__((vector_size(WIDTH * sizeof(float))));                               \
        run_cascade<V, M, WIDTH>(lanes, bands, in, out, frames);                                             \
    }

template <class V>
[[gnu::always_inline]] inline V load(const std::array<float, CascadeLanes::k_lanes>& a, std::size_t k) {
    V v;
    __builtin_memcpy(&v, a.data() + k * (sizeof(V) / sizeof(float)), sizeof v);
    return v;
}

template <class V>
[[gnu::always_inline]] inline void store(std::array<float, CascadeLanes::k_lanes>& a, std::size_t k, V v) {
    __builtin_memcpy(a.data() + k * (sizeof(V) / sizeof(float)), &v, sizeof v);
}

// The previous register's last band (both channels), then this register's
// bands but its last: the inputs of this register's bands for the next step.
template <std::size_t W, class V>
[[gnu::always_inline]] inline V shift_in(V previous, V current) {
    if constexpr (W == 4) {
        return __builtin_shufflevector(previous, current, 2, 3, 4, 5);
    } else {
        static_assert(W == 8);
        return __builtin_shufflevector(previous, current, 6, 7, 8, 9, 10, 11, 12, 13);
    }
}

template <class V, class M, std::size_t W>
[[gnu::always_inline]] inline void run_cascade(CascadeLanes& lanes, std::size_t bands, const dsp::Frame* in,
                                                dsp::Frame* out, std::size_t frames) {
    constexpr std::size_t per = W / 2;  // bands per register
    if (bands == 0) {
        for (std::size_t i = 0; i < frames; ++i) out[i] = in[i];
        return;
    }
    const std::size_t regs = (bands + per - 1) / per;
    // Lane i of a register belongs to band per * k + i / 2.
    M lane_band{};
    for (std::size_t i = 0; i < W; ++i) lane_band[i] = static_cast<int32_t>(i / 2);

    V y[CascadeLanes::k_lanes / W] = {};  // each register's outputs of the last step
    const std::size_t last = bands - 1;
    const std::size_t last_reg = last / per;
    const std::size_t last_lane = 2 * (last % per);
    const auto n = static_cast<int64_t>(frames);
    const int64_t steps = n + static_cast<int64_t>(last);
    for (int64_t t = 0; t < steps; ++t) {
        // Register k works on frames t - per k - (per - 1) .. t - per k; it
        // runs while any of them lies in 0 .. n - 1.
        const int64_t hi = std::min<int64_t>(static_cast<int64_t>(regs) - 1, t / static_cast<int64_t>(per));
        const int64_t from = t - n - static_cast<int64_t>(per) + 2;
        const int64_t lo = from <= 0 ? 0 : (from + static_cast<int64_t>(per) - 1) / static_cast<int64_t>(per);
        for (int64_t k = hi; k >= lo; --k) {
            const auto r = static_cast<std::size_t>(k);
            V previous{};
            if (r == 0) {
                if (t < n) {
                    previous[W - 2] = in[t].left;
                    previous[W - 1] = in[t].right;
                }
            } else {
                previous = y[r - 1];
            }
            const V x = shift_in<W>(previous, y[r]);
            const V a1 = load<V>(lanes.a1, r);
            const V a2 = load<V>(lanes.a2, r);
            const V a3 = load<V>(lanes.a3, r);
            const V m1 = load<V>(lanes.m1, r);
            const V m2 = load<V>(lanes.m2, r);
            const V s1 = load<V>(lanes.s1, r);
            const V s2 = load<V>(lanes.s2, r);
            // run_band, term by term.
            const V d = x - s2;
            const V bp = a1 * s1 + a2 * d;
            const V lp = s2 + a2 * s1 + a3 * d;
            V next_s1 = 2.0f * bp - s1;
            V next_s2 = 2.0f * lp - s2;
            const V out_y = x + m1 * bp + m2 * lp;
            const int64_t first_band = k * static_cast<int64_t>(per);
            const bool whole = t >= first_band + static_cast<int64_t>(per) - 1 && t - first_band < n;
            if (!whole) {
                // Filling or draining: only lanes on a frame of this block move.
                const M frame = static_cast<int32_t>(t - first_band) - lane_band;
                const M valid = (frame >= 0) & (frame < static_cast<int32_t>(n));
                next_s1 = valid ? next_s1 : s1;
                next_s2 = valid ? next_s2 : s2;
            }
            store(lanes.s1, r, next_s1);
            store(lanes.s2, r, next_s2);
            y[r] = out_y;
        }
        const int64_t done = t - static_cast<int64_t>(last);
        if (done >= 0) out[done] = {y[last_reg][last_lane], y[last_reg][last_lane + 1]};
    }
}

#pragma GCC diagnostic pop

VOREL_CASCADE_KERNEL(run_cascade_sse2, 4)

#pragma GCC push_options
#pragma GCC target("avx")
VOREL_CASCADE_KERNEL(run_cascade_avx, 8)
#pragma GCC pop_options

}  // namespace

CascadeKernel cascade_kernel_sse2() { return run_cascade_sse2; }
CascadeKernel cascade_kernel_avx() { return dsp::has_avx() ? run_cascade_avx : nullptr; }

CascadeKernel cascade_kernel() {
    const CascadeKernel avx = cascade_kernel_avx();
    return avx != nullptr ? avx : cascade_kernel_sse2();
}

}  // namespace vorel
