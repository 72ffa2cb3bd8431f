#pragma once
// ProcessContext: the transport, tempo and musical position the host passes with a block.
#include <cstdint>

#include "types.hpp"

namespace vst3_abi {

using TSamples = int64_t;      // a time in samples
using TQuarterNotes = double;  // a musical time in quarter notes

// FrameRate::flags. 29.97 fps is 30 with frame_rate_pull_down.
enum frame_rate_flags : uint32_t {
    frame_rate_pull_down = 1u << 0,
    frame_rate_drop = 1u << 1,
};

struct FrameRate {
    uint32_t framesPerSecond;
    uint32_t flags;  // frame_rate_flags
};

// Chord::chordMask: bit n set means the interval of n + 1 semitones above the key note.
enum chord_masks : int16_t {
    chord_mask = 0x0FFF,
    chord_reserved_mask = static_cast<int16_t>(0xF000),
};

struct Chord {
    uint8_t keyNote;
    uint8_t rootNote;  // the lowest note
    int16_t chordMask;
};

// ProcessContext::state: the transport state, and which of the optional fields hold values.
enum process_context_states : uint32_t {
    context_playing = 1u << 1,
    context_cycle_active = 1u << 2,
    context_recording = 1u << 3,
    context_system_time_valid = 1u << 8,
    context_project_time_music_valid = 1u << 9,
    context_tempo_valid = 1u << 10,
    context_bar_position_valid = 1u << 11,
    context_cycle_valid = 1u << 12,
    context_time_sig_valid = 1u << 13,
    context_smpte_valid = 1u << 14,
    context_clock_valid = 1u << 15,
    context_cont_time_valid = 1u << 17,
    context_chord_valid = 1u << 18,
};

// sampleRate and projectTimeSamples always hold values; the rest when their state bit says so.
struct ProcessContext {
    uint32_t state;  // process_context_states
    double sampleRate;
    TSamples projectTimeSamples;
    int64_t systemTime;             // ns
    TSamples continousTimeSamples;  // the project time without cycle jumps
    TQuarterNotes projectTimeMusic;
    TQuarterNotes barPositionMusic;  // the start of the current bar
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    double tempo;  // beats per minute
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    Chord chord;
    int32_t smpteOffsetSubframes;  // 1/80 of a frame
    FrameRate frameRate;
    int32_t samplesToNextClock;  // to the nearest MIDI clock (24 per quarter note); may be negative
};

}  // namespace vst3_abi
