#pragma once
// One sample of every channel; right stays 0 with one channel.

namespace dsp {

struct Frame {
    float left = 0.0f;
    float right = 0.0f;
};

}  // namespace dsp
