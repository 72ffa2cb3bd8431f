/*
 * Follows the peak of the lowpassed signal with an instant attack and exponential release, and
 * compares it in dB with the caller's gate level. It opens as soon as the level exceeds the gate,
 * but closes only once the level sits more than 6 dB below it and the 20 ms hold has run out. step
 * reports transitions only.
 */
#include "reference/input_gate.hpp"

#include <cmath>

#include "dsp/saturating_cast.hpp"

namespace vorel::reference {
namespace {

constexpr float k_release_s = 0.030f;
constexpr float k_hold_ms = 20.0f;
constexpr float k_hysteresis_db = 6.0f;
constexpr float k_envelope_floor = 1e-9f;  // -180 dB

}  // namespace

InputGate::InputGate(float sample_rate)
    : release_(std::exp(-1.0f / (k_release_s * sample_rate))),
      hold_samples_(saturating_cast<uint64_t>(sample_rate * k_hold_ms * 0.001f)) {}

GateChange InputGate::step(float lowpassed, float gate_db) {
    const float magnitude = std::fabs(lowpassed);
    envelope_ = magnitude > envelope_ ? magnitude : envelope_ * release_;
    // The floor keeps log10 away from zero after a reset or in silence.
    const float level_db = 20.0f * std::log10(std::fmax(envelope_, k_envelope_floor));
    if (level_db > gate_db) {
        hold_ = hold_samples_;
        if (open_) return GateChange::None;
        open_ = true;
        return GateChange::Opened;
    }
    // Inside the 6 dB band the gate keeps its state and the hold does not count down; any level
    // above the gate refills the hold.
    if (level_db < gate_db - k_hysteresis_db && open_) {
        if (hold_ > 0) {
            --hold_;
            return GateChange::None;
        }
        open_ = false;
        return GateChange::Closed;
    }
    return GateChange::None;
}

void InputGate::reset() {
    envelope_ = 0.0f;
    hold_ = 0;
    open_ = false;
}

}  // namespace vorel::reference
