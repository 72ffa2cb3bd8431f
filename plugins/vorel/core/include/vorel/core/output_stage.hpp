#pragma once
// The end of the signal path: wet and delayed dry blended by the mix, the
// output trim on both, and the bypass crossfade to the untrimmed dry signal.
// Each of the three amounts glides with a 10 ms one-pole per frame.
#include <span>

#include "dsp/frame.hpp"
#include "settings.hpp"

namespace vorel::core {

struct OutputAmounts {
    float mix = 1.0f;     // wet share, 0..1
    float gain = 1.0f;    // output trim, linear
    float bypass = 0.0f;  // 1 = fully bypassed
};

class OutputStage {
public:
    explicit OutputStage(float sample_rate);

    void take(const Settings& settings);
    // The amounts jump to their targets.
    void settle();
    // Per frame: one smoother step of each amount, then the blend of both
    // channels. `out` may be `dry` or `wet`.
    void run(std::span<const dsp::Frame> dry, std::span<const dsp::Frame> wet, std::span<dsp::Frame> out);

    const OutputAmounts& current() const { return current_; }

private:
    // One smoother step of each amount; true if none of them moved.
    bool step();
    float blend(float dry, float wet) const;
    // Blends with the current amounts, which no longer move.
    void blend_settled(const float* dry, const float* wet, float* out, std::size_t samples) const;

    float coefficient_;  // 10 ms per frame
    OutputAmounts target_{};
    OutputAmounts current_{};
    // A step left every amount as it was: from the same values every later
    // step does the same, until the targets change.
    bool settled_ = false;
};

}  // namespace vorel::core
