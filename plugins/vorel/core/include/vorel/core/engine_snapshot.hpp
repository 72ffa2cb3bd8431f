#pragma once
// What the engine reports to the editor about 30 times a second.
#include <array>
#include <cstdint>
#include <optional>

#include "dsp/meter.hpp"
#include "settings.hpp"

namespace vorel::core {

inline constexpr float k_level_floor_db = dsp::k_meter_floor_db;

struct EngineSnapshot {
    std::array<float, k_harmonic_count> level_in = filled(k_level_floor_db);
    std::array<float, k_harmonic_count> level_out = filled(k_level_floor_db);
    float frequency = 0.0f;          // band fundamental, Hz; 0 when none
    uint32_t latency = 0;            // lookahead, samples
    float sample_rate = 48000.0f;    // Hz
    std::optional<uint8_t> note;     // present while a note is followed and confirmed
    bool passing_through = false;    // bands flat because the note is not confirmed
    bool sidechain_missing = false;  // detecting from a sidechain the host does not connect

private:
    static constexpr std::array<float, k_harmonic_count> filled(float value) {
        std::array<float, k_harmonic_count> levels{};
        levels.fill(value);
        return levels;
    }
};

}  // namespace vorel::core
