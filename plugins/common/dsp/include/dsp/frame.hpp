#pragma once
// One sample of every channel, and the channel layout that decides what the
// right channel carries and what the analysers hear.
#include <cstdint>

namespace dsp {

struct Frame {
    float left = 0.0f;
    float right = 0.0f;  // 0 with one channel
};

enum class Layout : uint8_t { Mono = 1, Stereo = 2 };

// What the detector and the meters hear: the left sample with one channel,
// the mean of both with two.
inline float mix_down(Frame frame, Layout layout) {
    return layout == Layout::Stereo ? (frame.left + frame.right) * 0.5f : frame.left;
}

}  // namespace dsp
