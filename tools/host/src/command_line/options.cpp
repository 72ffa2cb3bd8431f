/*
 * Turns the argument list into Options. parse_command consumes the command word or words; each
 * remaining argument is either a file, when it does not start with "--", or an option looked up in
 * the table from option_specs, which also lists the commands it applies to and the function that
 * stores its value. Options may appear anywhere after the command and are applied in order, so the
 * single-value setters here keep the last value given while --set, --set-at and the note options
 * accumulate. Once all arguments are read, check_file_count checks the positional count against
 * the command; the first error ends parsing as the returned failure.
 */
#include "command_line/options.hpp"

#include "vorel/tools/number_text.hpp"

#include <algorithm>
#include <functional>
#include <string_view>

namespace host {

const char* const k_usage =
    "usage:\n"
    "  vorel-host info PLUGIN\n"
    "  vorel-host presets PLUGIN\n"
    "      the file types, locations and presets the plug-in's preset discovery reports\n"
    "  vorel-host render PLUGIN [IN.wav | --signal NAME] OUT.wav [options]\n"
    "      --rate HZ          sample rate told to the plug-in (default: the file's, or 48000)\n"
    "      --block N          block size (default 512)\n"
    "      --vary-blocks      blocks of pseudo-random sizes from 1 to N\n"
    "      --set ID=TEXT      set a parameter by its text (repeatable)\n"
    "      --set-at TIME:ID=TEXT\n"
    "                         set it at TIME (samples, or seconds with an s suffix),\n"
    "                         as a parameter event inside its block (repeatable)\n"
    "      --state FILE       load a saved state before activation\n"
    "      --preset NAME|FILE load a preset (a load key or name that presets lists, or\n"
    "                         a preset file) through preset-load, after any --state\n"
    "      --note-on TIME:NOTE, --note-off TIME:NOTE\n"
    "                         TIME in samples, or in seconds with an s suffix\n"
    "      --mono, --stereo   audio layout (default: as the file; mono files feed\n"
    "                         both stereo channels, stereo files go to mono as the mean)\n"
    "      --trim-latency     drop the first latency frames so output lines up with input\n"
    "      --signal NAME      a built-in test signal instead of IN.wav (default growl)\n"
    "      --sidechain FILE   a WAV file on the sidechain input (of the file's rate;\n"
    "                         fitted to the layout's channels, silence after its end)\n"
    "      --notes-out FILE   write the notes the plug-in sent: a standard MIDI file\n"
    "                         for FILE.mid, else lines \"FRAME on|off KEY NAME\"\n"
    "  vorel-host state save PLUGIN OUT.state [--state FILE] [--preset NAME|FILE] [--set ID=TEXT ...]\n"
    "  vorel-host state load PLUGIN IN.state [--print] [--resave OUT.state]\n"
    "  vorel-host gui PLUGIN [--input WAV | --signal NAME] [options]\n"
    "      the plug-in's editor in a window, processing the looped input meanwhile\n"
    "      --screenshot OUT.png  save the window as a PNG after the last frame\n"
    "      --frames N         close after N frames of 40 ms (default: when the window\n"
    "                         is closed, or 25 with --screenshot)\n"
    "      --size WxH         the window's size (default: the editor's)\n"
    "      --scale S          the scale factor given to the editor\n"
    "      --rescale S        a new scale factor once the frames have run (5 more follow)\n"
    "      --click X,Y        click into the editor at X,Y (repeatable; in order)\n"
    "      --drag X,Y,DX,DY   then drag from X,Y by DX,DY (repeatable; in order)\n"
    "      --drag-grip DX,DY  then drag the editor's resize grip by DX,DY pixels\n"
    "      --block N          audio block size (default 512)\n"
    "      --stopped-frames N  a stopped transport: no processing for the first N frames\n"
    "      --flush-every N    serve the plug-in's flush requests every N frames (0: never;\n"
    "                         default 1); at the end the host prints the parameter edits\n"
    "                         it received, how often the state was marked dirty and,\n"
    "                         on Linux, where the keyboard focus is\n"
    "      --reopen N         open and close the editor N times first\n"
    "      --instances N      N instances of the plug-in, their editors open at once\n"
    "                         in windows of their own (default 1)\n"
    "      --leave-open       destroy the plug-in with its editor still open\n"
    "      --close-window-first  destroy the window before closing the editor\n"
    "      --no-timer-support  offer the plug-in no host timers (main-thread callbacks only)\n"
    "      --no-fd-support    offer the plug-in no file-descriptor support (Linux)\n"
    "      --xembed           embed as an XEmbed socket does (GTK hosts): the editor's\n"
    "                         window is mapped only when its _XEMBED_INFO asks (Linux)\n"
    "      --state FILE, --preset NAME|FILE, --set ID=TEXT  as for render\n"
    "  vorel-host stress PLUGIN [--seconds S] [--seed N] [--gui]\n"
    "      an audio thread processes random blocks, events and samples while the\n"
    "      main thread loads and saves states, flushes, stops, restarts and\n"
    "      re-activates; fails on a crash, a hang, a non-finite output sample for\n"
    "      finite input or a saved state that does not load back to the same bytes\n"
    "      --seconds S        how long (default 5)\n"
    "      --seed N           the random sequence (default 1)\n"
    "      --gui              also open and close the editor (needs a display)\n";

namespace {

// Largest --block value: 2^20 = 1048576 frames.
constexpr uint32_t k_max_block = 1u << 20;

// Which commands take an option, and what it does with its value.
struct OptionSpec {
    // Matched against the argument's text before any "=".
    std::string_view name;
    bool takes_value;
    // The commands for which the option is allowed; using it with any other command is an error.
    std::vector<Command> commands;
    // Stores the value into Options or returns an error; options that take no value receive an
    // empty string.
    std::function<tools::Status(Options&, const std::string&)> apply;
};

// Zero is rejected as well as values above max; with max 1048576, "0" and "2000000" both fail.
std::optional<uint32_t> parse_count(const std::string& text, uint32_t max) {
    const std::optional<uint32_t> value = tools::parse_exact<uint32_t>(text);
    if (!value || *value == 0 || *value > max) return std::nullopt;
    return value;
}

tools::Status set_rate(Options& o, const std::string& text) {
    // Stored before the check, but a failure ends the whole parse, so the empty value is never
    // used.
    o.rate = parse_count(text, UINT32_MAX);
    if (!o.rate) return tools::fail("--rate needs a sample rate in Hz, got \"" + text + "\"");
    return tools::Done{};
}

tools::Status set_block(Options& o, const std::string& text) {
    const std::optional<uint32_t> block = parse_count(text, k_max_block);
    if (!block)
        return tools::fail("--block needs a size from 1 to " + std::to_string(k_max_block) + ", got \"" + text + "\"");
    o.block = *block;
    return tools::Done{};
}

tools::Status add_note(Options& o, const std::string& text, bool on) {
    tools::Outcome<NoteCommand> note = parse_note_command(text, on);
    // The error from parse_note_command is passed on unchanged.
    if (!note) return note.failure();
    o.notes.push_back(note.value());
    return tools::Done{};
}

// Builds an apply function for a bool member, so each flag option shares one body; the value text
// is ignored.
auto set_flag(bool Options::*flag) {
    return [flag](Options& o, const std::string&) -> tools::Status {
        o.*flag = true;
        return tools::Done{};
    };
}

// Builds an apply function that stores the value text in the given optional member, replacing any
// earlier value.
auto set_text(std::optional<std::string> Options::*text) {
    return [text](Options& o, const std::string& value) -> tools::Status {
        o.*text = value;
        return tools::Done{};
    };
}

// Builds an apply function for --mono or --stereo; whichever comes last wins.
auto set_layout(LayoutChoice layout) {
    return [layout](Options& o, const std::string&) -> tools::Status {
        o.layout = layout;
        return tools::Done{};
    };
}

// Accepts 1 to k_max_stress_seconds.
tools::Status set_seconds(Options& o, const std::string& text) {
    const std::optional<uint32_t> seconds = parse_count(text, k_max_stress_seconds);
    if (!seconds)
        return tools::fail("--seconds needs 1 to " + std::to_string(k_max_stress_seconds) + ", got \"" + text + "\"");
    o.stress.seconds = *seconds;
    return tools::Done{};
}

// Unlike the counts, zero is a valid seed.
tools::Status set_seed(Options& o, const std::string& text) {
    const std::optional<uint32_t> value = tools::parse_exact<uint32_t>(text);
    if (!value) return tools::fail("--seed needs a whole number, got \"" + text + "\"");
    o.stress.seed = *value;
    return tools::Done{};
}

tools::Status add_timed_set(Options& o, const std::string& text) {
    tools::Outcome<TimedSetCommand> set = parse_timed_set_command(text);
    if (!set) return set.failure();
    o.timed_sets.push_back(set.value());
    return tools::Done{};
}

// Kept as text in the order given; the assignment is not checked here.
tools::Status add_set(Options& o, const std::string& assignment) {
    o.sets.push_back(assignment);
    return tools::Done{};
}

// The gui command's options, parsed by the command itself.
std::vector<OptionSpec> with_gui_options(std::vector<OptionSpec> specs) {
    // Each gui option name becomes a spec for the gui command alone, whose apply passes the name
    // and value to set_gui_option; the name is captured by value so the lambda keeps it.
    for (const GuiOptionName& g : k_gui_option_names) {
        specs.push_back({g.name, g.takes_value, {Command::Gui}, [name = g.name](Options& o, const std::string& v) {
                             return set_gui_option(o.gui, name, v);
                         }});
    }
    return specs;
}

// Built once on the first call. The gui specs are appended after these, and lookup takes the first
// entry with a matching name, so a gui option sharing a name with one here would be handled by the
// entry here.
const std::vector<OptionSpec>& option_specs() {
    using enum Command;
    static const std::vector<OptionSpec> specs = with_gui_options({
        {"--rate", true, {Render}, set_rate},
        {"--block", true, {Render, Gui}, set_block},
        {"--vary-blocks", false, {Render}, set_flag(&Options::vary_blocks)},
        {"--trim-latency", false, {Render}, set_flag(&Options::trim_latency)},
        {"--mono", false, {Render}, set_layout(LayoutChoice::Mono)},
        {"--stereo", false, {Render}, set_layout(LayoutChoice::Stereo)},
        {"--signal", true, {Render, Gui}, set_text(&Options::signal)},
        {"--note-on", true, {Render}, [](Options& o, const std::string& v) { return add_note(o, v, true); }},
        {"--note-off", true, {Render}, [](Options& o, const std::string& v) { return add_note(o, v, false); }},
        {"--set", true, {Render, StateSave, Gui}, add_set},
        {"--set-at", true, {Render}, add_timed_set},
        {"--state", true, {Render, StateSave, Gui}, set_text(&Options::state)},
        {"--sidechain", true, {Render}, set_text(&Options::sidechain)},
        {"--notes-out", true, {Render}, set_text(&Options::notes_out)},
        {"--preset", true, {Render, StateSave, Gui}, set_text(&Options::preset)},
        {"--print", false, {StateLoad}, set_flag(&Options::print)},
        {"--resave", true, {StateLoad}, set_text(&Options::resave)},
        {"--seconds", true, {Stress}, set_seconds},
        {"--seed", true, {Stress}, set_seed},
        {"--gui",
         false,
         {Stress},
         [](Options& o, const std::string&) -> tools::Status {
             o.stress.editor = true;
             return tools::Done{};
         }},
    });
    return specs;
}

// Help has no name of its own and falls through to "help".
const char* command_name(Command command) {
    switch (command) {
        case Command::Info: return "info";
        case Command::Presets: return "presets";
        case Command::Render: return "render";
        case Command::StateSave: return "state save";
        case Command::StateLoad: return "state load";
        case Command::Gui: return "gui";
        case Command::Stress: return "stress";
        case Command::Help: break;
    }
    return "help";
}

// The command word(s) at the front; returns how many arguments they took.
tools::Outcome<std::size_t> parse_command(const std::vector<std::string>& args, Options& o) {
    // The help words return 1 and leave o.command untouched.
    if (args.empty()) return tools::fail("no command given (try vorel-host --help)");
    const std::string& first = args[0];
    if (first == "help" || first == "--help" || first == "-h") return std::size_t{1};
    if (first == "info") {
        o.command = Command::Info;
        return std::size_t{1};
    }
    if (first == "presets") {
        o.command = Command::Presets;
        return std::size_t{1};
    }
    if (first == "render") {
        o.command = Command::Render;
        return std::size_t{1};
    }
    if (first == "gui") {
        o.command = Command::Gui;
        return std::size_t{1};
    }
    if (first == "stress") {
        o.command = Command::Stress;
        return std::size_t{1};
    }
    // "state" needs a second word, and both are consumed; a lone "state" or any other second word
    // fails.
    if (first == "state") {
        if (args.size() >= 2 && args[1] == "save") {
            o.command = Command::StateSave;
            return std::size_t{2};
        }
        if (args.size() >= 2 && args[1] == "load") {
            o.command = Command::StateLoad;
            return std::size_t{2};
        }
        return tools::fail("state needs save or load");
    }
    return tools::fail("unknown command \"" + first + "\" (try vorel-host --help)");
}

// Runs after all options are applied, so the order of --signal and the file arguments does not
// matter.
tools::Status check_file_count(const Options& o) {
    const std::size_t n = o.files.size();
    switch (o.command) {
        case Command::Info:
        case Command::Presets:
            if (n != 1) return tools::fail(std::string(command_name(o.command)) + " needs exactly one PLUGIN file");
            break;
        case Command::Render:
            // With --signal, render needs exactly PLUGIN and OUT.wav; without it, 2 or 3 files,
            // where 3 adds IN.wav.
            if (o.signal ? n != 2 : (n < 2 || n > 3)) {
                return tools::fail(o.signal ? "render --signal needs PLUGIN and OUT.wav"
                                            : "render needs PLUGIN, optionally IN.wav, and OUT.wav");
            }
            break;
        case Command::Gui:
            if (n != 1) return tools::fail("gui needs exactly one PLUGIN file (the input goes with --input)");
            // The gui input comes from --input or --signal, never both.
            if (o.gui.input && o.signal) return tools::fail("gui takes --input or --signal, not both");
            break;
        case Command::Stress:
            if (n != 1) return tools::fail("stress needs exactly one PLUGIN file");
            break;
        case Command::StateSave:
        case Command::StateLoad:
            if (n != 2) return tools::fail(std::string(command_name(o.command)) + " needs PLUGIN and a state file");
            break;
        case Command::Help: break;
    }
    return tools::Done{};
}

}  // namespace

tools::Outcome<Options> parse_options(const std::vector<std::string>& args) {
    Options o;
    tools::Outcome<std::size_t> taken = parse_command(args, o);
    if (!taken) return taken.failure();
    // Help returns before any further argument is read, so "help --bogus" succeeds.
    if (o.command == Command::Help) return o;
    for (std::size_t i = taken.value(); i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Anything not starting with "--", including "-" and "-x", is a file.
        if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            o.files.push_back(arg);
            continue;
        }
        // In "--rate=48000" the name is "--rate"; without "=", npos makes the whole argument the
        // name.
        const std::size_t equals = arg.find('=');
        const std::string_view name = std::string_view(arg).substr(0, equals);
        const auto spec = std::find_if(option_specs().begin(), option_specs().end(),
                                       [&](const OptionSpec& s) { return s.name == name; });
        if (spec == option_specs().end()) return tools::fail("unknown option " + std::string(name));
        if (std::find(spec->commands.begin(), spec->commands.end(), o.command) == spec->commands.end()) {
            return tools::fail("option " + std::string(name) + " does not apply to " + command_name(o.command));
        }
        std::string value;
        if (spec->takes_value) {
            // An inline value wins; otherwise the next argument is taken even if it starts with
            // "--", so "--set --mono" sets the text "--mono".
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return tools::fail("option " + std::string(name) + " needs a value");
            }
        } else if (equals != std::string::npos) {
            return tools::fail("option " + std::string(name) + " takes no value");
        }
        const tools::Status applied = spec->apply(o, value);
        if (!applied) return applied.failure();
    }
    const tools::Status counted = check_file_count(o);
    if (!counted) return counted.failure();
    return o;
}

}  // namespace host
