#pragma once
// The input gate that starts and stops notes: a peak envelope of the lowpassed
// input, compared in dB with the gate level, with 6 dB of hysteresis and a
// 20 ms hold before it closes.
#include <cmath>
#include <cstdint>

namespace dsp {

enum class GateChange : uint8_t { None, Opened, Closed };

class InputGate {
public:
    explicit InputGate(float sample_rate);

    // The opening level in dB; it closes 6 dB lower.
    void set_level(float gate_db);
    // One lowpassed sample.
    GateChange step(float lowpassed) {
        const float magnitude = std::fabs(lowpassed);
        envelope_ = magnitude > envelope_ ? magnitude : envelope_ * release_;
        if (above(envelope_, open_level_)) {
            hold_ = hold_samples_;
            if (open_) return GateChange::None;
            open_ = true;
            return GateChange::Opened;
        }
        if (open_ && below(envelope_, close_level_)) {
            if (hold_ > 0) {
                --hold_;
                return GateChange::None;
            }
            open_ = false;
            return GateChange::Closed;
        }
        return GateChange::None;
    }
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
    static constexpr float k_envelope_floor = 1e-9f;  // -180 dB
    static Threshold threshold(float db);
    // The envelope never holds a NaN, so the floor needs no fmax here.
    static float floored(float envelope) { return envelope > k_envelope_floor ? envelope : k_envelope_floor; }
    static bool above(float envelope, const Threshold& t) {
        const float e = floored(envelope);
        if (e > t.surely_above) return true;
        if (e < t.surely_below) return false;
        return level_db(envelope) > t.db;
    }
    static bool below(float envelope, const Threshold& t) {
        const float e = floored(envelope);
        if (e < t.surely_below) return true;
        if (e > t.surely_above) return false;
        return level_db(envelope) < t.db;
    }
    // 20 log10 of the envelope, floored at -180 dB.
    static float level_db(float envelope);

    float release_;           // envelope decay per sample
    uint64_t hold_samples_;   // the hold re-armed by every sample above the gate
    Threshold open_level_;
    Threshold close_level_;
    float envelope_ = 0.0f;
    uint64_t hold_ = 0;
    bool open_ = false;
};

}  // namespace dsp
