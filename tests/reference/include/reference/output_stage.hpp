#pragma once
// The end of the signal path: wet and delayed dry blended by the mix, the
// output trim on both, and the bypass crossfade to the untrimmed dry signal.
// Each of the three amounts glides with a 10 ms one-pole per frame.
#include "reference/shared.hpp"
#include "vorel/core/settings.hpp"

namespace vorel::reference {

struct OutputAmounts {
    float mix = 1.0f;     // wet share, 0..1
    float gain = 1.0f;    // output trim, linear
    float bypass = 0.0f;  // 1 = fully bypassed
};

class OutputStage {
public:
    explicit OutputStage(float sample_rate);

    void take(const core::Settings& settings);
    // The amounts jump to their targets.
    void settle() { current_ = target_; }
    // One smoother step of each amount.
    void step();
    float blend(float dry, float wet) const;

    const OutputAmounts& current() const { return current_; }

private:
    float coefficient_;  // 10 ms per frame
    OutputAmounts target_{};
    OutputAmounts current_{};
};

}  // namespace vorel::reference
