/*
 * Follows the lowpassed signal's envelope with a 30 ms release and a 20 ms hold, and gates it at a
 * level with a close threshold 6 dB lower. run steps each sample with locally held state, stored
 * back afterwards.
 */
#include "dsp/input_gate.hpp"

#include <cmath>

#include "dsp/follower_settings.hpp"
#include "dsp/saturating_cast.hpp"

namespace dsp {
namespace {

constexpr float k_release_s = 0.030f;
constexpr float k_hold_ms = 20.0f;
constexpr float k_hysteresis_db = 6.0f;
// Far wider than the rounding of the dB level (some 1e-5 dB), so that outside
// this distance from a threshold the linear comparison is certain.
constexpr double k_certain_db = 0.01;

float linear(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }

}  // namespace

// At 48 kHz the release factor is exp(-1/1440) ≈ 0.99931 and the hold 960 samples.
InputGate::InputGate(float sample_rate)
    : release_(std::exp(-1.0f / (k_release_s * sample_rate))),
      hold_samples_(saturating_cast<uint64_t>(sample_rate * k_hold_ms * 0.001f)) {
    set_level(k_default_gate_db);
}

// The floor keeps silence at a finite level rather than log10(0).
float InputGate::level_db(float envelope) { return 20.0f * std::log10(std::fmax(envelope, k_envelope_floor)); }

InputGate::Threshold InputGate::threshold(float db) {
    return {db, linear(db + k_certain_db), linear(db - k_certain_db)};
}

void InputGate::set_level(float gate_db) {
    open_level_ = threshold(gate_db);
    // For example, a -40 dB gate opens at -40 dB and closes at -46 dB.
    close_level_ = threshold(gate_db - k_hysteresis_db);
}

// changes must hold at least lowpassed.size() entries, one per sample.
void InputGate::run(std::span<const float> lowpassed, std::span<GateChange> changes) {
    float envelope = envelope_;
    uint64_t hold = hold_;
    bool open = open_;
    for (std::size_t i = 0; i < lowpassed.size(); ++i) changes[i] = step(lowpassed[i], envelope, hold, open);
    envelope_ = envelope;
    hold_ = hold;
    open_ = open;
}

void InputGate::reset() {
    envelope_ = 0.0f;
    hold_ = 0;
    open_ = false;
}

}  // namespace dsp
