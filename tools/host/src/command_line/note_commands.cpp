/*
 * Parses the TIME:NOTE and TIME:ID=TEXT option values and turns their times into sample frames.
 * Times are kept as written, as samples or seconds, until a sample rate is known; frame_of
 * converts one, and schedule_notes converts a whole list and orders it by frame.
 */
#include "command_line/note_commands.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "dsp/notes.hpp"
#include "vorel/tools/number_text.hpp"

namespace host {
namespace {

// Highest key accepted as a number.
constexpr int k_max_key = 127;

// A trailing "s" marks seconds, and the rest must parse exactly as a finite, non-negative double;
// sample counts must also be whole, so "2.5" fails while "2.5s" passes.
std::optional<NoteTime> parse_time(std::string_view text) {
    NoteTime time;
    if (!text.empty() && text.back() == 's') {
        time.in_seconds = true;
        text.remove_suffix(1);
    }
    const std::optional<double> value = tools::parse_exact<double>(text);
    if (!value || !std::isfinite(*value) || *value < 0.0) return std::nullopt;
    if (!time.in_seconds && *value != std::floor(*value)) return std::nullopt;  // samples are whole
    time.value = *value;
    return time;
}

// An integer outside 0 to 127 fails here and is not tried as a note name; only text that is not an
// integer goes to dsp::parse_note_name.
std::optional<uint8_t> parse_key(std::string_view text) {
    if (const std::optional<int> key = tools::parse_exact<int>(text)) {
        if (*key < 0 || *key > k_max_key) return std::nullopt;
        return static_cast<uint8_t>(*key);
    }
    return dsp::parse_note_name(text);
}

}  // namespace

// 1.5s at 48000 Hz gives 72000; samples pass through unchanged.
uint64_t frame_of(const NoteTime& time, double sample_rate) {
    const double frames = time.in_seconds ? std::round(time.value * sample_rate) : time.value;
    // The negated comparison also turns NaN into frame 0.
    if (!(frames >= 0.0)) return 0;
    // The literal becomes 2^64 as a double; larger values clamp, since converting them to uint64_t
    // is undefined.
    if (frames >= 18446744073709551615.0) return UINT64_MAX;
    return static_cast<uint64_t>(frames);
}

// Splits at the first colon, so the assignment after it may contain colons of its own; it is not
// checked here.
tools::Outcome<TimedSetCommand> parse_timed_set_command(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return tools::fail("--set-at needs TIME:ID=TEXT, got \"" + std::string(text) + "\"");
    const std::optional<NoteTime> time = parse_time(text.substr(0, colon));
    if (!time) {
        return tools::fail("--set-at: \"" + std::string(text.substr(0, colon)) +
                           "\" is not a time (a sample index, or seconds ending in s)");
    }
    return TimedSetCommand{*time, std::string(text.substr(colon + 1))};
}

// Splits at the first colon; the error messages name whichever option, --note-on or --note-off,
// the flag selects.
tools::Outcome<NoteCommand> parse_note_command(std::string_view text, bool on) {
    const std::string option = on ? "--note-on" : "--note-off";
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return tools::fail(option + " needs TIME:NOTE, got \"" + std::string(text) + "\"");
    }
    const std::optional<NoteTime> time = parse_time(text.substr(0, colon));
    if (!time) {
        return tools::fail(option + ": \"" + std::string(text.substr(0, colon)) +
                           "\" is not a time (a sample index, or seconds ending in s)");
    }
    const std::optional<uint8_t> key = parse_key(text.substr(colon + 1));
    if (!key) {
        return tools::fail(option + ": \"" + std::string(text.substr(colon + 1)) +
                           "\" is not a note (0 to 127, or a name such as F1)");
    }
    return NoteCommand{*time, *key, on};
}

std::vector<NoteEvent> schedule_notes(const std::vector<NoteCommand>& commands, double sample_rate) {
    std::vector<NoteEvent> events;
    for (const NoteCommand& c : commands) events.push_back({frame_of(c.time, sample_rate), c.key, c.on});
    // The sort is stable, so an on and an off at the same frame keep their command-line order.
    std::stable_sort(events.begin(), events.end(),
                     [](const NoteEvent& a, const NoteEvent& b) { return a.frame < b.frame; });
    return events;
}

}  // namespace host
