#pragma once
// What the note follower takes from the engine's settings.
#include <cstdint>

#include "notes.hpp"

namespace dsp {

// Where the fundamental comes from; stored in one byte.
enum class Source : uint8_t { Audio = 0, Midi = 1, Note = 2 };

struct FollowerSettings {
    float gate_db = -42.0f;
    uint8_t note = 29;
    Scale scale = Scale::Off;
    Source source = Source::Audio;
    bool glide = true;  // smooth > 0
    bool bends = false;
};

}  // namespace dsp
