/*
 * Turns the words after the program name into an Options value. Each word is a switch, or a value
 * option written "--name=value" or "--name value". A value option is looked up in one table and
 * handed to its parser, which checks the text and stores it, mostly into the follower settings.
 * Only after every word is read are the rules that join options checked, and they are skipped when
 * help is asked for. The same tables of words also turn settings back into text for the reports.
 */
#include "options.hpp"

#include <cstddef>

#include "dsp/notes.hpp"
#include "vorel/tools/number_text.hpp"

namespace score {
namespace {

// The plug-in's own ranges, so that a score describes a setting a user can make.
constexpr uint32_t k_lowest_rate = 8000;
// Both rate limits are inclusive, as supported_rate uses them.
constexpr uint32_t k_highest_rate = 768000;
// Inclusive limits for --gate, in dB.
constexpr float k_lowest_gate_db = -60.0f;
constexpr float k_highest_gate_db = -20.0f;

// A command-line word for an enumeration value.
template <class T>
struct Named {
    const char* name;
    T value;
};

// The first entry of each table is also what name_of falls back to.
constexpr Named<dsp::Source> k_sources[] = {
    {"audio", dsp::Source::Audio}, {"midi", dsp::Source::Midi}, {"note", dsp::Source::Note}};
constexpr Named<dsp::Scale> k_scales[] = {
    {"off", dsp::Scale::Off}, {"minor", dsp::Scale::Minor}, {"major", dsp::Scale::Major}, {"root", dsp::Scale::Root}};

// The match is exact and case-sensitive, so "Minor" finds nothing.
template <class T, std::size_t N>
std::optional<T> value_named(const Named<T> (&table)[N], std::string_view name) {
    for (const Named<T>& entry : table) {
        if (name == entry.name) return entry.value;
    }
    return std::nullopt;
}

// A value not in the table gets the table's first name, so an unlisted Scale would be shown as
// "off".
template <class T, std::size_t N>
const char* name_of(const Named<T> (&table)[N], T value) {
    for (const Named<T>& entry : table) {
        if (entry.value == value) return entry.name;
    }
    return table[0].name;
}

// For example ("--rate", "...", "44.1k") gives "--rate: expected ..., got '44.1k'".
tools::Failure bad_value(std::string_view option, std::string_view expected, std::string_view got) {
    return tools::fail(std::string(option) + ": expected " + std::string(expected) + ", got '" + std::string(got) +
                       "'");
}

// Fails when the text does not parse as a uint32_t or lies outside 8000 to 768000. A later --rate
// replaces an earlier one.
tools::Status parse_rate(std::string_view text, Options& options) {
    const std::optional<uint32_t> rate = tools::parse_exact<uint32_t>(text);
    if (!rate || !supported_rate(*rate)) {
        return bad_value("--rate", "a whole number of Hz from 8000 to 768000", text);
    }
    options.rate = *rate;
    return tools::Done{};
}

tools::Status parse_gate(std::string_view text, Options& options) {
    const std::optional<float> gate = tools::parse_exact<float>(text);
    // The range test is written as !(in range), so NaN is rejected too, because both of its
    // comparisons are false.
    if (!gate || !(*gate >= k_lowest_gate_db && *gate <= k_highest_gate_db)) {
        return bad_value("--gate", "a level in dB from -60 to -20", text);
    }
    options.follower.gate_db = *gate;
    return tools::Done{};
}

tools::Status parse_source(std::string_view text, Options& options) {
    const std::optional<dsp::Source> source = value_named(k_sources, text);
    if (!source) return bad_value("--source", "audio, midi or note", text);
    options.follower.source = *source;
    return tools::Done{};
}

tools::Status parse_scale(std::string_view text, Options& options) {
    const std::optional<dsp::Scale> scale = value_named(k_scales, text);
    if (!scale) return bad_value("--scale", "off, minor, major or root", text);
    options.follower.scale = *scale;
    return tools::Done{};
}

// A note name (F1, Bb2) or a MIDI note number.
tools::Status parse_root(std::string_view text, Options& options) {
    std::optional<uint8_t> note = dsp::parse_note_name(text);
    if (!note) {
        if (const std::optional<uint32_t> number = tools::parse_exact<uint32_t>(text); number && *number <= 127) {
            note = static_cast<uint8_t>(*number);
        }
    }
    if (!note || *note < dsp::k_lowest_pitch_note || *note > dsp::k_highest_pitch_note) {
        return bad_value("--root", "a note from C0 to C5 (12 to 72), by name or number", text);
    }
    options.follower.note = *note;
    return tools::Done{};
}

// Each --signal adds a name. Names are checked against the built-in signals only when inputs are
// built.
tools::Status add_signal(std::string_view text, Options& options) {
    options.signals.emplace_back(text);
    return tools::Done{};
}

// An option whose value is a path, kept as given.
template <std::optional<std::string> Options::*field>
tools::Status keep_text(std::string_view text, Options& options) {
    options.*field = text;
    return tools::Done{};
}

using ValueParser = tools::Status (*)(std::string_view text, Options& options);

struct ValueOption {
    std::string_view name;
    ValueParser parse;
};

// Looked up by linear search on the exact word, so each name must appear once and the order does
// not matter.
constexpr ValueOption k_value_options[] = {
    {"--signal", add_signal},
    {"--wav", keep_text<&Options::wav>},
    {"--labels", keep_text<&Options::labels>},
    {"--rate", parse_rate},
    {"--gate", parse_gate},
    {"--source", parse_source},
    {"--scale", parse_scale},
    {"--root", parse_root},
    {"--write-wavs", keep_text<&Options::wav_dir>},
    {"--tracks", keep_text<&Options::track_dir>},
    {"--json", keep_text<&Options::json>},
    {"--csv", keep_text<&Options::csv>},
};

const ValueOption* value_option(std::string_view name) {
    for (const ValueOption& option : k_value_options) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// Applies one switch; false when the option is not one of them.
bool take_switch(std::string_view option, Options& options) {
    if (option == "--help" || option == "-h") {
        options.help = true;
    } else if (option == "--bends") {
        options.follower.bends = true;
    } else if (option == "--played") {
        options.follower.played = true;
    } else if (option == "--no-glide") {
        options.follower.glide = false;
    } else {
        return false;
    }
    return true;
}

// Three rules: --wav and --labels appear together or not at all; a WAV file and built-in signal
// names are never mixed; --write-wavs needs built-in signals.
tools::Status check_combination(const Options& options) {
    if (options.wav.has_value() != options.labels.has_value()) return tools::fail("--wav and --labels go together");
    if (options.wav && !options.signals.empty())
        return tools::fail("score either --wav or built-in --signal, not both");
    if (options.wav && options.wav_dir)
        return tools::fail("--write-wavs writes the built-in signals; it does not go with --wav");
    return tools::Done{};
}

}  // namespace

// Words are read left to right; a later value replaces an earlier one, except --signal, which
// accumulates. The first error ends parsing with that message.
tools::Outcome<Options> parse_options(std::span<const std::string_view> args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string_view> value;  // --gate=-30 or --gate -30
        // Only words starting with "--" are split, and only at the first '=': "--json=a=b.json"
        // gives the value "a=b.json", while "-h=x" stays whole and is rejected as unknown.
        if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // A switch counts only when written without '='.
        if (!value && take_switch(name, options)) continue;
        // A word that does not start with '-' is never accepted, because no positional arguments
        // exist.
        if (!name.starts_with("-")) return tools::fail("unexpected argument '" + std::string(name) + "' (see --help)");
        const ValueOption* option = value_option(name);
        if (option == nullptr) return tools::fail("unknown option " + std::string(name) + " (see --help)");
        if (!value) {
            if (i + 1 == args.size()) return tools::fail(std::string(name) + " needs a value");
            // The next word is taken as it is, even if it starts with '-', so "--gate -30" gives
            // -30.
            value = args[++i];
        }
        if (tools::Status status = option->parse(*value, options); !status) return status.failure();
    }
    // With --help, the rules that join options are skipped, so help is printed even for a
    // combination that would fail.
    if (options.help) return options;
    if (tools::Status status = check_combination(options); !status) return status.failure();
    return options;
}

// Inclusive: 8000 and 768000 are both accepted.
bool supported_rate(uint32_t rate) { return rate >= k_lowest_rate && rate <= k_highest_rate; }

// Used to write the settings into the JSON report.
const char* source_name(dsp::Source source) { return name_of(k_sources, source); }

const char* scale_name(dsp::Scale scale) { return name_of(k_scales, scale); }

// The ranges and option words in this text are written out here by hand, apart from the constants
// and tables above.
std::string usage_text() {
    return R"(usage: vorel-score [OPTIONS]

Follows the pitch tracker over labelled bass signals, offline, and prints how
often it follows the right note: for each signal its duration, the note changes
per second beyond one per labelled note, all note changes per second, and the
shares of scored samples voiced on a wrong note or in silence (errors) and with
a note sounding but nothing voiced (misses).

What to score (default: all eight built-in test signals):
  --signal NAME       one built-in signal, repeatable: growl, "hard growl", wobble,
                      reese, formant, "808 slide", layered, "noise riser"
  --wav FILE          a WAV file instead (channels are mixed to mono) ...
  --labels FILE       ... with its label file (below)
  --rate HZ           sample rate, 8000 to 768000 (default 48000; with --wav, the
                      file's own rate)

Follower settings (defaults as in the plug-in):
  --gate DB           input gate level, -60 to -20 (default -42)
  --source S          audio, midi or note (default audio)
  --scale S           key lock: off, minor, major or root (default off)
  --root NOTE         the fixed note and root of the key, C0 to C5, by name (F1,
                      Bb2) or MIDI number (default F1 = 29)
  --bends             follow bends
  --played            played-bass rules: quick notes after note starts and
                      re-attacks
  --no-glide          retune at once on legato notes (Smooth at 0 ms)

Output (the table always goes to standard output):
  --json FILE         the table as JSON
  --csv FILE          the table as CSV
  --write-wavs DIR    write each built-in signal as DIR/NAME.wav (mono, 32-bit
                      float) and its labels as DIR/NAME.labels.csv
  --tracks DIR        write the followed note of every sample as
                      DIR/NAME.track.csv: "voiced,note" lines, voiced 0 or 1,
                      note = the MIDI note the bands are tuned to
                      (blanks in NAME become hyphens)
  -h, --help          this text

Label files: plain text, one line per sample frame of the WAV file, each
"kind,value", optionally after a first line "kind,value". Kind 0: a note sounds,
value = its MIDI note number (fractional allowed); kind 1: nothing sounds; kind
2: not scored (e.g. the first 30 ms of each note). For kinds 1 and 2 the value
is ignored. --write-wavs writes files in this form.
)";
}

}  // namespace score
