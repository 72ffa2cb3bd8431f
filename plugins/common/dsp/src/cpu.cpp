/*
 * Reports whether the processor supports AVX, probed once and cached.
 */
#include "dsp/cpu.hpp"

namespace dsp {

bool has_avx() {
    static const bool avx = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return avx;
}

}  // namespace dsp
