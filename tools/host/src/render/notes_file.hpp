#pragma once
// The notes a plug-in sent during a render, written to a file: a standard
// MIDI file (format 0, one track) for a name ending in ".mid", a text table
// otherwise ("FRAME on|off KEY NAME" per line, frames counted from the first
// processed frame).
#include <cstdint>
#include <string>
#include <vector>

#include "command_line/note_commands.hpp"

namespace host {

// The MIDI file: channel 1, velocity 127 for note-ons. Its time base is one
// tick per sample frame when the sample rate is even and below 65536 (the
// tempo stays 120 beats a minute), else 960 ticks a beat, frames rounded.
std::vector<uint8_t> midi_file(const std::vector<NoteEvent>& notes, uint32_t sample_rate);
std::string notes_text(const std::vector<NoteEvent>& notes);

// Writes `notes` to `path` in the form its name asks for.
tools::Status write_notes_file(const std::string& path, const std::vector<NoteEvent>& notes, uint32_t sample_rate);

}  // namespace host
