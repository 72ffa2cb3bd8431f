#pragma once
// The input gate that starts and stops notes: a peak envelope of the lowpassed
// input, compared in dB with the gate level, with 6 dB of hysteresis and a
// 20 ms hold before it closes.
#include <cmath>
#include <cstdint>
#include <span>

namespace dsp {

enum class GateChange : uint8_t { None, Opened, Closed };

class InputGate {
public:
    // Opens at the follower's default gate level until set_level says otherwise.
    explicit InputGate(float sample_rate);

    // The opening level in dB; it closes 6 dB lower.
    void set_level(float gate_db);
    // One lowpassed sample.
    GateChange step(float lowpassed) { return step(lowpassed, envelope_, hold_, open_); }
    // The samples in order, exactly as that many calls of step; each one's
    // change goes to `changes` (at least as long).
    void run(std::span<const float> lowpassed, std::span<GateChange> changes);
    void reset();

    bool open() const { return open_; }
    float envelope() const { return envelope_; }

private:
    // step on a state the caller holds, so that a run keeps it in registers.
    [[gnu::always_inline]] GateChange step(float lowpassed, float& envelope, uint64_t& hold, bool& open) const {
        const float magnitude = std::fabs(lowpassed);
        envelope = magnitude > envelope ? magnitude : envelope * release_;
        if (above(envelope, open_level_)) {
            hold = hold_samples_;
            if (open) return GateChange::None;
            open = true;
            return GateChange::Opened;
        }
        if (open && below(envelope, close_level_)) {
            if (hold > 0) {
                --hold;
                return GateChange::None;
            }
            open = false;
            return GateChange::Closed;
        }
        return GateChange::None;
    }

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

    float release_;          // envelope decay per sample
    uint64_t hold_samples_;  // the hold re-armed by every sample above the gate
    Threshold open_level_;
    Threshold close_level_;
    float envelope_ = 0.0f;
    uint64_t hold_ = 0;
    bool open_ = false;
};

}  // namespace dsp
