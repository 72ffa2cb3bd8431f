#pragma once
// Notes given on the command line ("--note-on 1.5s:C2", "--note-off 96000:36"),
// turned into CLAP note events at their sample positions, and parameter
// changes at a time ("--set-at 24000:tilt=-3").
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vorel/tools/outcome.hpp"

namespace host {

// A time as written: a sample index, or seconds with an "s" suffix.
struct NoteTime {
    double value = 0.0;
    bool in_seconds = false;
};

struct NoteCommand {
    NoteTime time;
    uint8_t key = 0;
    bool on = true;
};

// "TIME:NOTE" with NOTE a MIDI number (0 to 127) or a note name ("F1", "C#3").
tools::Outcome<NoteCommand> parse_note_command(std::string_view text, bool on);

// "TIME:ID=TEXT": a parameter assignment (as --set takes it) at a time.
struct TimedSetCommand {
    NoteTime time;
    std::string assignment;
};
tools::Outcome<TimedSetCommand> parse_timed_set_command(std::string_view text);
// The sample position of `time` at the given rate (seconds rounded half away from zero).
uint64_t frame_of(const NoteTime& time, double sample_rate);

// A note at a sample position.
struct NoteEvent {
    uint64_t frame = 0;
    uint8_t key = 0;
    bool on = true;
};

// Sample positions at the given rate (seconds rounded half away from zero),
// in time order; notes at the same time keep their command-line order.
std::vector<NoteEvent> schedule_notes(const std::vector<NoteCommand>& commands, double sample_rate);

}  // namespace host
