#pragma once
// The input gate that starts and stops notes: a peak envelope of the lowpassed
// input, compared in dB with the gate level, with 6 dB of hysteresis and a
// 20 ms hold before it closes.
#include <cstdint>
#include "reference/shared.hpp"

namespace vorel::reference {

enum class GateChange : uint8_t { None, Opened, Closed };

class InputGate {
public:
    explicit InputGate(float sample_rate);

    // One lowpassed sample against the gate level in dB.
    GateChange step(float lowpassed, float gate_db);
    void reset();

    bool open() const { return open_; }
    float envelope() const { return envelope_; }

private:
    float release_;          // envelope decay per sample
    uint64_t hold_samples_;  // the hold re-armed by every sample above the gate
    float envelope_ = 0.0f;
    uint64_t hold_ = 0;
    bool open_ = false;
};

}  // namespace vorel::reference
