#pragma once
// Unaligned loads and stores of GCC vector types (`float __attribute__((vector_size(N)))`)
// for the vector kernels. Always inlined, so they compile to the instructions of
// whichever target (SSE2, AVX, AVX-512) the calling kernel is built for, and the
// vector calling convention they would otherwise have does not matter.
#include <cstddef>

namespace dsp {

// The `sizeof(V) / sizeof(float)` floats from `p` on, at any alignment.
template <class V>
[[gnu::always_inline]] inline V load_vector(const float* p) {
    V v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

// Writes the lanes of `v` to the floats from `p` on, at any alignment.
template <class V>
[[gnu::always_inline]] inline void store_vector(float* p, V v) {
    __builtin_memcpy(p, &v, sizeof v);
}

}  // namespace dsp
