#pragma once
// The command line: a command, its file arguments and its options.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "command_line/note_commands.hpp"
#include "gui/gui_options.hpp"
#include "render/layout.hpp"
#include "stress/stress.hpp"
#include "vorel/tools/outcome.hpp"

namespace host {

enum class Command { Help, Info, Presets, Render, StateSave, StateLoad, Gui, Stress };

struct Options {
    Command command = Command::Help;
    std::vector<std::string> files;  // the plug-in first, then the command's other files
    std::optional<uint32_t> rate;
    uint32_t block = 512;
    bool vary_blocks = false;
    bool trim_latency = false;
    LayoutChoice layout = LayoutChoice::MatchFile;
    std::optional<std::string> signal;
    std::optional<std::string> state;
    std::optional<std::string> sidechain;  // render: a WAV file for the sidechain input
    std::optional<std::string> notes_out;  // render: where to write the notes the plug-in sent
    std::optional<std::string> preset;     // a preset's load key or name, or a preset file
    std::vector<std::string> sets;
    std::vector<NoteCommand> notes;
    std::vector<TimedSetCommand> timed_sets;
    bool print = false;
    std::optional<std::string> resave;
    GuiOptions gui;
    StressOptions stress;
};

tools::Outcome<Options> parse_options(const std::vector<std::string>& arguments);

extern const char* const k_usage;

}  // namespace host
