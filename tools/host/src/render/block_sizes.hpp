#pragma once
// The sizes of the blocks a render hands to process: all the same, or a
// repeatable pseudo-random sequence between 1 and the maximum, as hosts with
// irregular buffers (loops, automation splits) deliver them.
#include <cstdint>

namespace host {

class BlockSizes {
public:
    BlockSizes(uint32_t max_frames, bool vary) : max_(max_frames), vary_(vary) {}
    uint32_t next();

private:
    uint32_t max_;
    bool vary_;
    uint32_t state_ = 0x2545F491u;  // fixed seed: the same sequence on every run and system
};

}  // namespace host
