#pragma once
// The complete engine configuration, taken before every piece of a block.
#include <array>
#include <cstddef>
#include <cstdint>

#include "dsp/follower_settings.hpp"
#include "dsp/meter.hpp"
#include "dsp/notes.hpp"
#include "dsp/result.hpp"

namespace vorel::core {

using dsp::Pitch;
using dsp::Scale;
using dsp::Source;

// The harmonics that take a drawn gain, and that the meters measure: 1 to 32.
inline constexpr std::size_t k_harmonic_count = dsp::k_meter_harmonics;
using Gains = std::array<float, k_harmonic_count>;
// The range of a drawn gain, dB.
inline constexpr float k_lowest_gain = -24.0f;
inline constexpr float k_highest_gain = 12.0f;

// Which input the pitch detector and the input gate listen to.
enum class Detect : uint8_t { Main, Sidechain };

struct Settings {
    Gains gains{};  // dB, harmonic 1 first
    float tilt = 0.0f;
    float odd_even = 0.0f;
    float between = 0.0f;
    float width = 20.0f;
    uint32_t harmonics = 24;
    float smooth = 10.0f;
    float gate = dsp::k_default_gate_db;
    float mix = 100.0f;
    float output = 0.0f;
    Source source = Source::Audio;
    Pitch pitch{};
    bool played = false;  // the follower's played-bass rules (detected audio only)
    bool snap = true;
    bool bypass = false;
    Detect detect = Detect::Main;
};

// The first failure as a static message: "non-finite setting", then the
// pitch's "Note out of range", then "setting out of range".
dsp::Status validate(const Settings& settings);

// True when every field of one record has the bits of the same field of the
// other (+0 and -0 differ). Meant for valid records: NaNs may compare either way.
bool identical(const Settings& a, const Settings& b);

}  // namespace vorel::core
