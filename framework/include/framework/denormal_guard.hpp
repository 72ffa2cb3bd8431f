#pragma once
// Flush-to-zero and denormals-are-zero for the guard's lifetime; the previous
// floating-point mode comes back when it ends.
#include <cstdint>

namespace framework {

class DenormalGuard {
public:
    DenormalGuard();
    ~DenormalGuard();
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
    uint32_t saved_mode_ = 0;
};

}  // namespace framework
