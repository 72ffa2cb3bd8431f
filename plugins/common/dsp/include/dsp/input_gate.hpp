#pragma once
// The input gate that starts and stops notes: a peak envelope of the lowpassed
// input, compared in dB with the gate level, with 6 dB of hysteresis and a
// 20 ms hold before it closes.
#include <cstdint>

namespace dsp {

enum class GateChange : uint8_t { None, Opened, Closed };

class InputGate {
public:
    explicit InputGate(float sample_rate);

    // The opening level in dB; it closes 6 dB lower.
    void set_level(float gate_db);
    // One lowpassed sample.
    GateChange step(float lowpassed);
    void reset();

    bool open() const { return open_; }
    float envelope() const { return envelope_; }

private:
    // The envelope's level in dB is compared with each level; where the
    // envelope lies clearly above or below it, a linear comparison gives the
    // same answer without the logarithm.
    struct Threshold {
        float db = 0.0f;
        float surely_above = 0.0f;  // envelopes above this are above db
        float surely_below = 0.0f;  // envelopes below this are below db
    };
    static Threshold threshold(float db);
    bool above(float envelope, const Threshold& t) const;
    bool below(float envelope, const Threshold& t) const;

    float release_;           // envelope decay per sample
    uint64_t hold_samples_;   // the hold re-armed by every sample above the gate
    Threshold open_level_;
    Threshold close_level_;
    float envelope_ = 0.0f;
    uint64_t hold_ = 0;
    bool open_ = false;
};

}  // namespace dsp
