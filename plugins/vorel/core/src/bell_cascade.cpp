#include "vorel/core/bell_cascade.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "dsp/cpu.hpp"
#include "dsp/vector_io.hpp"

namespace vorel::core {

void CascadeLanes::set_coefficients(std::size_t band, const BandCoefficients& c) {
    for (std::size_t lane = channels * band; lane < channels * (band + 1); ++lane) {
        a1[lane] = c.a1;
        a2[lane] = c.a2;
        a3[lane] = c.a3;
        m1[lane] = c.m1;
        m2[lane] = c.m2;
    }
}

void CascadeLanes::set_state(std::size_t band, unsigned channel, BandState state) {
    s1[channels * band + channel] = state.s1;
    s2[channels * band + channel] = state.s2;
}

BandState CascadeLanes::state(std::size_t band, unsigned channel) const {
    return {s1[channels * band + channel], s2[channels * band + channel]};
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
        if (lanes.channels == 1) {                                                                                 \
            run_cascade<V, M, WIDTH, 1>(lanes, bands, in, out, frames);                                            \
        } else {                                                                                                   \
            run_cascade<V, M, WIDTH, 2>(lanes, bands, in, out, frames);                                            \
        }                                                                                                          \
    }

template <class V>
[[gnu::always_inline]] inline V load(const std::array<float, CascadeLanes::k_lanes>& a, std::size_t k) {
    return dsp::load_vector<V>(a.data() + k * (sizeof(V) / sizeof(float)));
}

template <class V>
[[gnu::always_inline]] inline void store(std::array<float, CascadeLanes::k_lanes>& a, std::size_t k, V v) {
    dsp::store_vector(a.data() + k * (sizeof(V) / sizeof(float)), v);
}

// The previous register's last band (its L lanes), then this register's bands
// but its last: the inputs of this register's bands for the next step.
template <std::size_t W, std::size_t L, class V>
[[gnu::always_inline]] inline V shift_in(V previous, V current) {
    if constexpr (W == 8 && L == 1) {
        // AVX without AVX2 has no one instruction for this shift; three do it,
        // only the first crossing 128-bit halves: the halves either side of
        // the shift, then in each half its neighbour's last lane and its own first three.
        const V middle = __builtin_shufflevector(previous, current, 4, 5, 6, 7, 8, 9, 10, 11);
        const V ends = __builtin_shufflevector(middle, current, 3, 3, 8, 8, 7, 7, 12, 12);
        return __builtin_shufflevector(ends, current, 0, 2, 9, 10, 4, 6, 13, 14);
    } else {
        return [&]<std::size_t... I>(std::index_sequence<I...>) __attribute__((always_inline)) {
            return __builtin_shufflevector(previous, current, (W - L + I)...);
        }
        (std::make_index_sequence<W>{});
    }
}

// Which lanes of a register of W lanes, L per band, are on a frame of the
// block while the pipeline fills or drains. While the register's first band
// is on frame f < per - 1, those of its bands up to f (filling[f]); once that
// band is g = f - n + 1 > 0 frames past the block, those from band g on
// (draining[g]). All bits set for a lane that is, none for one that is not.
template <std::size_t W, std::size_t L>
struct LaneMasks {
    static constexpr std::size_t per = W / L;
    std::array<std::array<int32_t, W>, per> filling{};
    std::array<std::array<int32_t, W>, per> draining{};

    constexpr LaneMasks() {
        for (std::size_t f = 0; f < per; ++f) {
            for (std::size_t i = 0; i < W; ++i) {
                filling[f][i] = i / L <= f ? -1 : 0;
                draining[f][i] = i / L >= f ? -1 : 0;
            }
        }
    }
};

template <std::size_t W, std::size_t L>
inline constexpr LaneMasks<W, L> k_lane_masks{};

template <class M>
[[gnu::always_inline]] inline M load_mask(const int32_t* p) {
    M m;
    __builtin_memcpy(&m, p, sizeof m);
    return m;
}

// `a` in the lanes of `mask` (all bits set), `b` in the others.
template <class V, class M>
[[gnu::always_inline]] inline V select(M mask, V a, V b) {
    return std::bit_cast<V>((std::bit_cast<M>(a) & mask) | (std::bit_cast<M>(b) & ~mask));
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

// The input register of register 0 at a step: the frame in its last L lanes.
template <class V, std::size_t W, std::size_t L>
[[gnu::always_inline]] inline V frame_in(const dsp::Frame& frame) {
    V previous{};
    previous[W - L] = frame.left;
    if constexpr (L == 2) previous[W - 1] = frame.right;
    return previous;
}

// The frame of the band whose first lane is `lane` in `y`; one channel leaves the right silent.
template <std::size_t L, class V>
[[gnu::always_inline]] inline dsp::Frame frame_out(V y, std::size_t lane) {
    if constexpr (L == 2) {
        return {y[lane], y[lane + 1]};
    } else {
        return {y[lane], 0.0f};
    }
}

// Steps t0 .. t1 - 1, on which every one of the R registers is on a frame of
// the block, with all states and outputs held in registers: R registers of
// three vectors each must fit the register file.
template <class V, std::size_t W, std::size_t L, std::size_t R>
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
                    const V previous = k == 0 ? frame_in<V, W, L>(in[t]) : ys[k == 0 ? 0 : k - 1];
                    const BandStep<V> next = band_step(shift_in<W, L>(previous, ys[k]), s1[k], s2[k],
                                                       load<V>(lanes.a1, k), load<V>(lanes.a2, k), load<V>(lanes.a3, k),
                                                       load<V>(lanes.m1, k), load<V>(lanes.m2, k));
                    s1[k] = next.s1;
                    s2[k] = next.s2;
                    ys[k] = next.y;
                }(),
                ...);
        }
        (std::make_index_sequence<R>{});
        out[t - static_cast<int64_t>(last)] = frame_out<L>(ys[R - 1], last_lane);
    }
    for (std::size_t k = 0; k < R; ++k) {
        store(lanes.s1, k, s1[k]);
        store(lanes.s2, k, s2[k]);
        y[k] = ys[k];
    }
}

// run_resident for `regs` registers, one of R + 1.
template <class V, std::size_t W, std::size_t L, std::size_t... R>
[[gnu::always_inline]] inline void run_resident_any(std::size_t regs, CascadeLanes& lanes, V* y, const dsp::Frame* in,
                                                    dsp::Frame* out, int64_t t0, int64_t t1, std::size_t last,
                                                    std::size_t last_lane, std::index_sequence<R...>) {
    static_cast<void>(
        ((regs == R + 1 ? (run_resident<V, W, L, R + 1>(lanes, y, in, out, t0, t1, last, last_lane), true) : false) ||
         ...));
}

// The skewed pipeline over one block, step by step, with the states in
// `lanes` and each register's outputs of the last step in `y`.
template <class V, class M, std::size_t W, std::size_t L>
struct Pipeline {
    static constexpr std::size_t per = W / L;  // bands per register

    [[gnu::always_inline]] Pipeline(CascadeLanes& lanes, std::size_t bands, const dsp::Frame* in, dsp::Frame* out,
                                    std::size_t frames)
        : lanes(lanes),
          in(in),
          out(out),
          n(static_cast<int64_t>(frames)),
          regs((bands + per - 1) / per),
          last(bands - 1),
          last_reg(last / per),
          last_lane(L * (last % per)) {}

    int64_t steps() const { return n + static_cast<int64_t>(last); }

    // Register k works on frames t - per k - (per - 1) .. t - per k; it runs
    // on step t while any of them lies in 0 .. n - 1: from register lo(t) to
    // register hi(t).
    [[gnu::always_inline]] inline int64_t hi(int64_t t) const {
        return std::min<int64_t>(static_cast<int64_t>(regs) - 1, t / static_cast<int64_t>(per));
    }
    [[gnu::always_inline]] inline int64_t lo(int64_t t) const {
        constexpr auto per_steps = static_cast<int64_t>(per);
        const int64_t from = t - n - per_steps + 2;
        return from <= 0 ? 0 : (from + per_steps - 1) / per_steps;
    }

    // The input register of register k on step t: the frame for register 0,
    // else the outputs of register k - 1 on the step before.
    [[gnu::always_inline]] inline V input(int64_t t, std::size_t k, V previous_outputs) const {
        return k == 0 ? (t < n ? frame_in<V, W, L>(in[t]) : V{}) : previous_outputs;
    }

    // Steps register k on step t from its input and its own outputs of the
    // step before, moving its states in `lanes`; returns its outputs.
    [[gnu::always_inline]] inline V step_register(int64_t t, std::size_t k, V previous, V own) {
        const V s1 = load<V>(lanes.s1, k);
        const V s2 = load<V>(lanes.s2, k);
        const BandStep<V> next =
            band_step(shift_in<W, L>(previous, own), s1, s2, load<V>(lanes.a1, k), load<V>(lanes.a2, k),
                      load<V>(lanes.a3, k), load<V>(lanes.m1, k), load<V>(lanes.m2, k));
        V next_s1 = next.s1;
        V next_s2 = next.s2;
        constexpr auto per_steps = static_cast<int64_t>(per);
        const int64_t f = t - static_cast<int64_t>(k) * per_steps;  // the frame of the register's first band
        if (f < per_steps - 1 || f >= n) {
            // Filling or draining: only lanes on a frame of this block move.
            const auto& masks = k_lane_masks<W, L>;
            const M valid = load_mask<M>(masks.filling[f < per_steps - 1 ? f : per_steps - 1].data()) &
                            load_mask<M>(masks.draining[f >= n ? f - n + 1 : 0].data());
            next_s1 = select(valid, next_s1, s1);
            next_s2 = select(valid, next_s2, s2);
        }
        store(lanes.s1, k, next_s1);
        store(lanes.s2, k, next_s2);
        return next.y;
    }

    // The frame that leaves the last band on step t, once there is one.
    [[gnu::always_inline]] inline void finish(int64_t t, V last_outputs) const {
        const int64_t done = t - static_cast<int64_t>(last);
        if (done >= 0) out[done] = frame_out<L>(last_outputs, last_lane);
    }

    [[gnu::always_inline]] inline void step(int64_t t) {
        const int64_t low = lo(t);
        for (int64_t k = hi(t); k >= low; --k) {
            const auto r = static_cast<std::size_t>(k);
            const V previous = r == 0 ? (t < n ? frame_in<V, W, L>(in[t]) : V{}) : y[r - 1];
            y[r] = step_register(t, r, previous, y[r]);
        }
        finish(t, y[last_reg]);
    }

    CascadeLanes& lanes;
    const dsp::Frame* in;
    dsp::Frame* out;
    int64_t n;
    std::size_t regs, last, last_reg, last_lane;
    V y[CascadeLanes::k_lanes / W] = {};
};

// No bands: the frames as they are (one channel: the left, the right silent).
template <std::size_t L>
void pass_through(const dsp::Frame* in, dsp::Frame* out, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) out[i] = L == 2 ? in[i] : dsp::Frame{in[i].left, 0.0f};
}

// The pipeline with the outputs of all R registers held in vector registers
// for the whole block, the states in `lanes`: the same steps, register by
// register in the same order, with no trip through memory between a band's
// output and the next band's input. R registers of outputs and the
// temporaries of a step must fit the register file.
template <class V, class M, std::size_t W, std::size_t L, std::size_t R>
[[gnu::always_inline]] inline void run_outputs_resident(Pipeline<V, M, W, L>& pipeline) {
    V ys[R] = {};
    for (int64_t t = 0; t < pipeline.steps(); ++t) {
        const int64_t hi = pipeline.hi(t);
        const int64_t lo = pipeline.lo(t);
        [&]<std::size_t... I>(std::index_sequence<I...>) __attribute__((always_inline)) {
            (
                [&]() __attribute__((always_inline)) {
                    constexpr std::size_t k = R - 1 - I;
                    if (static_cast<int64_t>(k) > hi || static_cast<int64_t>(k) < lo) return;
                    ys[k] = pipeline.step_register(t, k, pipeline.input(t, k, ys[k == 0 ? 0 : k - 1]), ys[k]);
                    if (k == pipeline.last_reg) pipeline.finish(t, ys[k]);
                }(),
                ...);
        }
        (std::make_index_sequence<R>{});
    }
}

// With one channel in registers of 8 lanes, all bands take 8 registers,
// whose outputs stay in vector registers for the whole block; with more
// registers their outputs go through memory on every step.
template <class V, class M, std::size_t W, std::size_t L>
[[gnu::always_inline]] inline void run_cascade(CascadeLanes& lanes, std::size_t bands, const dsp::Frame* in,
                                               dsp::Frame* out, std::size_t frames) {
    if (bands == 0) return pass_through<L>(in, out, frames);
    Pipeline<V, M, W, L> pipeline(lanes, bands, in, out, frames);
    if constexpr (W == 8 && L == 1) {
        run_outputs_resident<V, M, W, L, L * k_cascade_bands / W>(pipeline);
    } else {
        for (int64_t t = 0; t < pipeline.steps(); ++t) pipeline.step(t);
    }
}

// The pipeline in registers of N lanes, except the steps on which every
// register of 2N lanes is busy: those hold all states in 2N-lane registers.
// A register of 2N lanes is two neighbouring registers of N, so both share
// the states and outputs of every step.
template <class VN, class MN, class V2N, std::size_t N, std::size_t L>
[[gnu::always_inline]] inline void run_cascade_wide(CascadeLanes& lanes, std::size_t bands, const dsp::Frame* in,
                                                    dsp::Frame* out, std::size_t frames) {
    if (bands == 0) return pass_through<L>(in, out, frames);
    Pipeline<VN, MN, N, L> pipeline(lanes, bands, in, out, frames);
    constexpr std::size_t per = 2 * N / L;  // bands per wide register
    const std::size_t regs = (bands + per - 1) / per;
    // Every register is busy from the step its last lane reaches frame 0
    // until its first lane leaves the block.
    const auto busy_from = static_cast<int64_t>(per * regs - 1);
    int64_t t = 0;
    if (busy_from < pipeline.n) {
        for (; t < busy_from; ++t) pipeline.step(t);
        V2N y[CascadeLanes::k_lanes / (2 * N)];
        static_assert(sizeof y == sizeof pipeline.y);
        __builtin_memcpy(y, pipeline.y, sizeof y);
        run_resident_any<V2N, 2 * N, L>(regs, lanes, y, in, out, busy_from, pipeline.n, pipeline.last,
                                        L * (pipeline.last % per),
                                        std::make_index_sequence<L * k_cascade_bands / (2 * N)>{});
        __builtin_memcpy(pipeline.y, y, sizeof y);
        t = pipeline.n;
    }
    for (; t < pipeline.steps(); ++t) pipeline.step(t);
}

#define VOREL_CASCADE_WIDE_KERNEL(NAME, NARROW)                                                                    \
    void NAME(CascadeLanes& lanes, std::size_t bands, const dsp::Frame* in, dsp::Frame* out, std::size_t frames) { \
        using VN = float __attribute__((vector_size(NARROW * sizeof(float))));                                     \
        using MN = int32_t __attribute__((vector_size(NARROW * sizeof(float))));                                   \
        using V2N = float __attribute__((vector_size(2 * NARROW * sizeof(float))));                                \
        if (lanes.channels == 1) {                                                                                 \
            run_cascade_wide<VN, MN, V2N, NARROW, 1>(lanes, bands, in, out, frames);                               \
        } else {                                                                                                   \
            run_cascade_wide<VN, MN, V2N, NARROW, 2>(lanes, bands, in, out, frames);                               \
        }                                                                                                          \
    }

VOREL_CASCADE_KERNEL(run_cascade_sse2, 4)

#pragma GCC push_options
#pragma GCC target("avx")
VOREL_CASCADE_KERNEL(run_cascade_avx, 8)
VOREL_CASCADE_WIDE_KERNEL(run_cascade_avx_resident, 4)
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f")
VOREL_CASCADE_WIDE_KERNEL(run_cascade_avx512, 8)
#pragma GCC pop_options

}  // namespace

CascadeKernel cascade_kernel_sse2() { return run_cascade_sse2; }
CascadeKernel cascade_kernel_avx() { return dsp::has_avx() ? run_cascade_avx : nullptr; }
CascadeKernel cascade_kernel_avx_resident() { return dsp::has_avx() ? run_cascade_avx_resident : nullptr; }

CascadeKernel cascade_kernel_avx512() { return dsp::has_avx512() ? run_cascade_avx512 : nullptr; }

CascadeKernel cascade_kernel() {
    if (const CascadeKernel avx512 = cascade_kernel_avx512()) return avx512;
    const CascadeKernel avx = cascade_kernel_avx();
    return avx != nullptr ? avx : cascade_kernel_sse2();
}

}  // namespace vorel::core
