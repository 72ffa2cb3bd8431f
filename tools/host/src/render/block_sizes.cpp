/*
 * Each call advances a 32-bit xorshift state, and varied sizes fall in 1..max.
 */
#include "render/block_sizes.hpp"

namespace host {

uint32_t BlockSizes::next() {
    if (!vary_) return max_;
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return 1 + state_ % max_;
}

}  // namespace host
