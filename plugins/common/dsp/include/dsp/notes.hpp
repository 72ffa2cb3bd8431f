#pragma once
// Note numbers, note names, key-lock scales and the rule that snaps a pitch
// onto the nearest note of a key. MIDI numbering: 69 = A4 = 440 Hz.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "result.hpp"

namespace dsp {

enum class Scale : uint8_t { Off = 0, Minor = 1, Major = 2, Root = 3 };

// The range of the fixed note, and where it starts.
inline constexpr uint8_t k_lowest_pitch_note = 12;   // C0
inline constexpr uint8_t k_highest_pitch_note = 72;  // C5
inline constexpr uint8_t k_default_pitch_note = 29;  // F1

// The user's pitch choices: follow bends, key lock, and the fixed note (whose
// pitch class is also the root of the key).
struct Pitch {
    bool bends = false;
    Scale scale = Scale::Off;
    uint8_t note = k_default_pitch_note;
};

// Fails with "Note out of range" unless 12 <= note <= 72.
Status validate(const Pitch& pitch);

float note_to_frequency(float note);
float frequency_to_note(float frequency_hz);

// "F1", "C#3", "C-1"; flats give "Db4" instead of "C#4".
std::string note_name(uint8_t note, bool flats = false);
// The pitch-class name of note mod 12 from the sharp table ("C" .. "B").
const char* pitch_class_name(unsigned pitch_class);
std::optional<uint8_t> parse_note_name(std::string_view text);

// Moves a fractional note onto the nearest note of the key; Off returns it unchanged.
float snap_to_key(float note, Scale scale, uint8_t root_note);

}  // namespace dsp
