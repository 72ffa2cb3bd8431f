/*
 * Waits in growing steps inside a spin loop: first CPU pauses that double each round, then thread
 * yields, then false so that the caller stops waiting.
 */
#include <thread>

#include "framework/backoff.hpp"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define FRAMEWORK_CPU_RELAX() _mm_pause()
#else
#define FRAMEWORK_CPU_RELAX() ((void)0)
#endif

namespace framework {
namespace {

constexpr unsigned k_spin_rounds = 6;   // 1, 2, 4 ... 32 pauses
constexpr unsigned k_yield_rounds = 4;  // then a few yields of the thread

}  // namespace

bool Backoff::pause() {
    if (round_ < k_spin_rounds) {
        for (unsigned i = 0; i < (1u << round_); ++i) FRAMEWORK_CPU_RELAX();
    } else if (round_ < k_spin_rounds + k_yield_rounds) {
        std::this_thread::yield();
    } else {
        // Once the rounds are used up, round_ no longer advances, so every later call also returns
        // false.
        return false;
    }
    ++round_;
    return true;
}

}  // namespace framework
