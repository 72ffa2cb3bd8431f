#pragma once
// What the processor offers beyond the SSE2 that every x86-64 build assumes.
// Kernels with a wider path give identical results on either path.

namespace dsp {

// The CPU runs AVX (256-bit float vectors) and the system saves its registers.
bool has_avx();

}  // namespace dsp
