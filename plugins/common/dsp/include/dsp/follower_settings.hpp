#pragma once
// What the note follower takes from the engine's settings.
#include <cstdint>

#include "notes.hpp"

namespace dsp {

// Where the fundamental comes from; stored in one byte.
enum class Source : uint8_t { Audio = 0, Midi = 1, Note = 2 };

// The input level that counts as a note until the settings say otherwise, dB.
inline constexpr float k_default_gate_db = -42.0f;

struct FollowerSettings {
    float gate_db = k_default_gate_db;
    uint8_t note = k_default_pitch_note;
    Scale scale = Scale::Off;
    Source source = Source::Audio;
    bool glide = true;  // legato moves (a new note while one sounds) glide
    bool bends = false;
    // Played-bass rules: right after a note start or a re-attack, a new note
    // or an octave is taken after a few hops instead of the usual count.
    bool played = false;
};

}  // namespace dsp
