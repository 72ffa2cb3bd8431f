#include "vorel/core/bell_cascade.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "dsp/cpu.hpp"
#include "dsp/vector_io.hpp"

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

// The helpers below, lambdas included, are always inlined into the kernels:
// the vector calling convention they would otherwise have does not matter,
// and they are compiled for the kernel's target, not the file's.

// Written once, compiled for each vector width: the generic vector code below
// becomes SSE2, AVX or AVX-512 instructions depending on the width and the
// target of the function it is compiled in.
#define VOREL_CASCADE_KERNEL(NAME, WIDTH)                                                                          \
    void NAME(CascadeLanes& lanes, std::size_t bands, const dsp::Frame* in, dsp::Frame* out, std::size_t frames) { \
        using V = float __attribute__((vector_size(WIDTH * sizeof(float))));                                       \
        using M = int32_t __attribute__((vector_size(WIDTH * sizeof(float))));                                     \
        run_cascade<V, M, WIDTH>(lanes, bands, in, out, frames);                                                   \
    }

template <class V>
[[gnu::always_inline]] inline V load(const std::array<float, CascadeLanes::k_lanes>& a, std::size_t k) {
    return dsp::load_vector<V>(a.data() + k * (sizeof(V) / sizeof(float)));
}

template <class V>
[[gnu::always_inline]] inline void store(std::array<float, CascadeLanes::k_lanes>& a, std::size_t k, V v) {
    dsp::store_vector(a.data() + k * (sizeof(V) / sizeof(float)), v);
}

// The previous register's last band (both channels), then this register's
// bands but its last: the inputs of this register's bands for the next step.
template <std::size_t W, class V>
[[gnu::always_inline]] inline V shift_in(V previous, V current) {
    if constexpr (W == 4) {
        return __builtin_shufflevector(previous, current, 2, 3, 4, 5);
    } else if constexpr (W == 8) {
        return __builtin_shufflevector(previous, current, 6, 7, 8, 9, 10, 11, 12, 13);
    } else {
        static_assert(W == 16);
        return __builtin_shufflevector(previous, current, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                                       29);
    }
}

// One band step of a whole register: run_band, term by term.
template <class V>
struct BandStep {
    V s1, s2, y;
};

template <class V>
[[gnu::always_inline]] inline BandStep<V> band_step(V x, V s1, V s2, V a1, V a2, V a3, V m1, V m2) {
    const V d = x - s2;
    const V bp = a1 * s1 + a2 * d;
    const V lp = s2 + a2 * s1 + a3 * d;
    return {2.0f * bp - s1, 2.0f * lp - s2, x + m1 * bp + m2 * lp};
}

// The input register of register 0 at a step: the frame in its last two lanes.
template <class V, std::size_t W>
[[gnu::always_inline]] inline V frame_in(const dsp::Frame& frame) {
    V previous{};
    previous[W - 2] = frame.left;
    previous[W - 1] = frame.right;
    return previous;
}

// Steps t0 .. t1 - 1, on which every one of the R registers is on a frame of
// the block, with all states and outputs held in registers: R registers of
// three vectors each must fit the register file.
template <class V, std::size_t W, std::size_t R>
[[gnu::always_inline]] inline void run_resident(CascadeLanes& lanes, V* y, const dsp::Frame* in, dsp::Frame* out,
                                                int64_t t0, int64_t t1, std::size_t last, std::size_t last_lane) {
    V s1[R], s2[R], ys[R];
    for (std::size_t k = 0; k < R; ++k) {
        s1[k] = load<V>(lanes.s1, k);
        s2[k] = load<V>(lanes.s2, k);
        ys[k] = y[k];
    }
    for (int64_t t = t0; t < t1; ++t) {
        // From the last register down, so each reads its predecessor's output of the step before.
        [&]<std::size_t... I>(std::index_sequence<I...>) __attribute__((always_inline)) {
            (
                [&]() __attribute__((always_inline)) {
                    constexpr std::size_t k = R - 1 - I;
                    const V previous = k == 0 ? frame_in<V, W>(in[t]) : ys[k == 0 ? 0 : k - 1];
                    const BandStep<V> next = band_step(shift_in<W>(previous, ys[k]), s1[k], s2[k], load<V>(lanes.a1, k),
                                                       load<V>(lanes.a2, k), load<V>(lanes.a3, k), load<V>(lanes.m1, k),
                                                       load<V>(lanes.m2, k));
                    s1[k] = next.s1;
                    s2[k] = next.s2;
                    ys[k] = next.y;
                }(),
                ...);
        }
        (std::make_index_sequence<R>{});
        out[t - static_cast<int64_t>(last)] = {ys[R - 1][last_lane], ys[R - 1][last_lane + 1]};
    }
    for (std::size_t k = 0; k < R; ++k) {
        store(lanes.s1, k, s1[k]);
        store(lanes.s2, k, s2[k]);
        y[k] = ys[k];
    }
}

// run_resident for `regs` registers, one of R + 1.
template <class V, std::size_t W, std::size_t... R>
[[gnu::always_inline]] inline void run_resident_any(std::size_t regs, CascadeLanes& lanes, V* y, const dsp::Frame* in,
                                                    dsp::Frame* out, int64_t t0, int64_t t1, std::size_t last,
                                                    std::size_t last_lane, std::index_sequence<R...>) {
    static_cast<void>(
        ((regs == R + 1 ? (run_resident<V, W, R + 1>(lanes, y, in, out, t0, t1, last, last_lane), true) : false) ||
         ...));
}

// The skewed pipeline over one block, step by step, with the states in
// `lanes` and each register's outputs of the last step in `y`.
template <class V, class M, std::size_t W>
struct Pipeline {
    static constexpr std::size_t per = W / 2;  // bands per register

    [[gnu::always_inline]] Pipeline(CascadeLanes& lanes, std::size_t bands, const dsp::Frame* in, dsp::Frame* out,
                                    std::size_t frames)
        : lanes(lanes),
          in(in),
          out(out),
          n(static_cast<int64_t>(frames)),
          regs((bands + per - 1) / per),
          last(bands - 1),
          last_reg(last / per),
          last_lane(2 * (last % per)) {
        // Lane i of a register belongs to band per * k + i / 2.
        for (std::size_t i = 0; i < W; ++i) lane_band[i] = static_cast<int32_t>(i / 2);
    }

    int64_t steps() const { return n + static_cast<int64_t>(last); }

    [[gnu::always_inline]] inline void step(int64_t t) {
        // Register k works on frames t - per k - (per - 1) .. t - per k; it
        // runs while any of them lies in 0 .. n - 1.
        const int64_t hi = std::min<int64_t>(static_cast<int64_t>(regs) - 1, t / static_cast<int64_t>(per));
        const int64_t from = t - n - static_cast<int64_t>(per) + 2;
        const int64_t lo = from <= 0 ? 0 : (from + static_cast<int64_t>(per) - 1) / static_cast<int64_t>(per);
        for (int64_t k = hi; k >= lo; --k) {
            const auto r = static_cast<std::size_t>(k);
            const V previous = r == 0 ? (t < n ? frame_in<V, W>(in[t]) : V{}) : y[r - 1];
            const V s1 = load<V>(lanes.s1, r);
            const V s2 = load<V>(lanes.s2, r);
            const BandStep<V> next =
                band_step(shift_in<W>(previous, y[r]), s1, s2, load<V>(lanes.a1, r), load<V>(lanes.a2, r),
                          load<V>(lanes.a3, r), load<V>(lanes.m1, r), load<V>(lanes.m2, r));
            V next_s1 = next.s1;
            V next_s2 = next.s2;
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
            y[r] = next.y;
        }
        const int64_t done = t - static_cast<int64_t>(last);
        if (done >= 0) out[done] = {y[last_reg][last_lane], y[last_reg][last_lane + 1]};
    }

    CascadeLanes& lanes;
    const dsp::Frame* in;
    dsp::Frame* out;
    int64_t n;
    std::size_t regs, last, last_reg, last_lane;
    M lane_band{};
    V y[CascadeLanes::k_lanes / W] = {};
};

template <class V, class M, std::size_t W>
[[gnu::always_inline]] inline void run_cascade(CascadeLanes& lanes, std::size_t bands, const dsp::Frame* in,
                                               dsp::Frame* out, std::size_t frames) {
    if (bands == 0) {
        for (std::size_t i = 0; i < frames; ++i) out[i] = in[i];
        return;
    }
    Pipeline<V, M, W> pipeline(lanes, bands, in, out, frames);
    for (int64_t t = 0; t < pipeline.steps(); ++t) pipeline.step(t);
}

// The pipeline in registers of 8 lanes, except the steps on which every
// register of 16 lanes is busy: those hold all states in 16-lane registers.
// A register of 16 lanes is two neighbouring registers of 8, so both share
// the states and outputs of every step.
template <class V8, class M8, class V16>
[[gnu::always_inline]] inline void run_cascade_wide(CascadeLanes& lanes, std::size_t bands, const dsp::Frame* in,
                                                    dsp::Frame* out, std::size_t frames) {
    if (bands == 0) {
        for (std::size_t i = 0; i < frames; ++i) out[i] = in[i];
        return;
    }
    Pipeline<V8, M8, 8> pipeline(lanes, bands, in, out, frames);
    const std::size_t regs = (bands + 7) / 8;
    // Every register is busy from the step its last lane reaches frame 0
    // until its first lane leaves the block.
    const auto busy_from = static_cast<int64_t>(8 * regs - 1);
    int64_t t = 0;
    if (busy_from < pipeline.n) {
        for (; t < busy_from; ++t) pipeline.step(t);
        V16 y[CascadeLanes::k_lanes / 16];
        static_assert(sizeof y == sizeof pipeline.y);
        __builtin_memcpy(y, pipeline.y, sizeof y);
        run_resident_any<V16, 16>(regs, lanes, y, in, out, busy_from, pipeline.n, pipeline.last,
                                  2 * (pipeline.last % 8), std::make_index_sequence<CascadeLanes::k_lanes / 16>{});
        __builtin_memcpy(pipeline.y, y, sizeof y);
        t = pipeline.n;
    }
    for (; t < pipeline.steps(); ++t) pipeline.step(t);
}

VOREL_CASCADE_KERNEL(run_cascade_sse2, 4)

#pragma GCC push_options
#pragma GCC target("avx")
VOREL_CASCADE_KERNEL(run_cascade_avx, 8)
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f")
void run_cascade_avx512(CascadeLanes& lanes, std::size_t bands, const dsp::Frame* in, dsp::Frame* out,
                        std::size_t frames) {
    using V8 = float __attribute__((vector_size(32)));
    using M8 = int32_t __attribute__((vector_size(32)));
    using V16 = float __attribute__((vector_size(64)));
    run_cascade_wide<V8, M8, V16>(lanes, bands, in, out, frames);
}
#pragma GCC pop_options

}  // namespace

CascadeKernel cascade_kernel_sse2() { return run_cascade_sse2; }
CascadeKernel cascade_kernel_avx() { return dsp::has_avx() ? run_cascade_avx : nullptr; }

CascadeKernel cascade_kernel_avx512() { return dsp::has_avx512() ? run_cascade_avx512 : nullptr; }

CascadeKernel cascade_kernel() {
    if (const CascadeKernel avx512 = cascade_kernel_avx512()) return avx512;
    const CascadeKernel avx = cascade_kernel_avx();
    return avx != nullptr ? avx : cascade_kernel_sse2();
}

}  // namespace vorel
