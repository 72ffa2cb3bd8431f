/*
 * Turns on flush-to-zero and denormals-are-zero in the SSE control register for the guard's
 * lifetime, and restores the saved mode when the guard is destroyed; without SSE it does nothing.
 */
#include "framework/denormal_guard.hpp"

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#define FRAMEWORK_HAS_MXCSR 1
#endif

namespace framework {
namespace {

#if defined(FRAMEWORK_HAS_MXCSR)
constexpr uint32_t k_flush_to_zero = 0x8000;
constexpr uint32_t k_denormals_are_zero = 0x0040;
#endif

}  // namespace

DenormalGuard::DenormalGuard() {
#if defined(FRAMEWORK_HAS_MXCSR)
    saved_mode_ = _mm_getcsr();
    _mm_setcsr(saved_mode_ | k_flush_to_zero | k_denormals_are_zero);
#endif
}

DenormalGuard::~DenormalGuard() {
#if defined(FRAMEWORK_HAS_MXCSR)
    _mm_setcsr(saved_mode_);
#endif
}

}  // namespace framework
