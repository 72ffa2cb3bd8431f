/*
 * Converts between MIDI note numbers, frequencies and note names, and snaps a fractional note to
 * the nearest note of a key. A name is trimmed of Unicode white space at both ends, split into a
 * pitch-class part and a signed octave, and combined as (octave + 1) * 12 + class, so C4 is 60 and
 * A4 (69) is 440 Hz. note_name prints the same convention back. Scale tests use interval tables
 * counted up from the root's pitch class.
 */
#include "dsp/notes.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

namespace dsp {
namespace {

// Both tables are indexed by pitch class 0..11; pitch_class_name always uses the sharp spellings.
constexpr const char* k_sharp_names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr const char* k_flat_names[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};

// Allowed intervals above the root; Root uses only the first entry.
constexpr int32_t k_minor_intervals[7] = {0, 2, 3, 5, 7, 8, 10};
constexpr int32_t k_major_intervals[7] = {0, 2, 4, 5, 7, 9, 11};

// Root and every scale other than Major read the minor table, and Root stops after its first
// entry, so only the root itself (interval 0) passes; interval must already be reduced to 0..11.
bool in_scale(Scale scale, int32_t interval) {
    const int32_t* set = scale == Scale::Major ? k_major_intervals : k_minor_intervals;
    const int count = scale == Scale::Root ? 1 : 7;
    for (int i = 0; i < count; ++i) {
        if (set[i] == interval) return true;
    }
    return false;
}

// Length in bytes of a Unicode white-space character at the start of s, or 0.
std::size_t leading_space(std::string_view s) {
    if (s.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(s[0]);
    // 0x09..0x0D covers tab, line feed, vertical tab, form feed and carriage return.
    if (b0 == ' ' || (b0 >= 0x09 && b0 <= 0x0D)) return 1;
    if (s.size() >= 2 && b0 == 0xC2) {
        const auto b1 = static_cast<unsigned char>(s[1]);
        if (b1 == 0x85 || b1 == 0xA0) return 2;  // U+0085, U+00A0
    }
    if (s.size() >= 3) {
        const auto b1 = static_cast<unsigned char>(s[1]);
        const auto b2 = static_cast<unsigned char>(s[2]);
        if (b0 == 0xE1 && b1 == 0x9A && b2 == 0x80) return 3;  // U+1680
        if (b0 == 0xE2 && b1 == 0x80 && (b2 <= 0x8A || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF))
            return 3;                                          // U+2000..U+200A, U+2028, U+2029, U+202F
        if (b0 == 0xE2 && b1 == 0x81 && b2 == 0x9F) return 3;  // U+205F
        if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) return 3;  // U+3000
    }
    return 0;
}

// Length in bytes of a Unicode white-space character at the end of s, or 0.
std::size_t trailing_space(std::string_view s) {
    // Tries suffixes of 1, 2 and 3 bytes and takes the first that is exactly one white-space
    // character, so a lone trailing 0x85 or 0xA0 without its 0xC2 lead byte is not taken for a
    // space.
    for (std::size_t len = 1; len <= 3 && len <= s.size(); ++len) {
        if (leading_space(s.substr(s.size() - len)) == len) return len;
    }
    return 0;
}

// Loops because spaces may follow one another; the result is a view into the same buffer.
std::string_view trim(std::string_view s) {
    while (std::size_t n = leading_space(s)) s.remove_prefix(n);
    while (std::size_t n = trailing_space(s)) s.remove_suffix(n);
    return s;
}

// ASCII only, so the result does not depend on the locale.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::optional<int32_t> natural_class(char letter) {
    switch (lower(letter)) {
        case 'c': return 0;
        case 'd': return 2;
        case 'e': return 4;
        case 'f': return 5;
        case 'g': return 7;
        case 'a': return 9;
        case 'b': return 11;
        default: return std::nullopt;
    }
}

// Accepts one letter, or a letter followed by '#' or by 'b'/'B' for flat, in either case, so "db",
// "DB" and "Db" all give 1; rejecting E#, B#, Cb and Fb keeps every result within 0..11.
std::optional<int32_t> pitch_class_of(std::string_view name) {
    if (name.size() == 1) return natural_class(name[0]);
    if (name.size() != 2) return std::nullopt;
    const char letter = lower(name[0]);
    const auto natural = natural_class(letter);
    if (!natural) return std::nullopt;
    if (name[1] == '#') {
        if (letter == 'e' || letter == 'b') return std::nullopt;  // no E#, B#
        return *natural + 1;
    }
    if (lower(name[1]) == 'b') {
        if (letter == 'c' || letter == 'f') return std::nullopt;  // no Cb, Fb
        return *natural - 1;
    }
    return std::nullopt;
}

// Accepts an optional '-' and at least one digit, and nothing else: no '+' and no spaces.
std::optional<int32_t> parse_octave(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // The magnitude may reach 2147483648 so that "-2147483648" parses; without the sign that
        // value fails the range check below.
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) return std::nullopt;
    return static_cast<int32_t>(value);
}

// Round half away from zero, then convert with saturation (NaN gives 0).
int32_t round_to_i32(float value) {
    // std::round takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3. The bounds are
    // 2^31 because float cannot hold 2147483647 exactly.
    const float r = std::round(value);
    if (std::isnan(r)) return 0;
    if (r >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

}  // namespace

Status validate(const Pitch& pitch) {
    if (pitch.note < k_lowest_pitch_note || pitch.note > k_highest_pitch_note) return Status::fail("Note out of range");
    return Status::ok();
}

// Equal temperament with note 69 at 440 Hz: note 81 gives 2^1 * 440 = 880 Hz, note 57 gives 220
// Hz, and fractional notes fall in between.
float note_to_frequency(float note) {
    const float octaves = (note - 69.0f) / 12.0f;
    return std::exp2(octaves) * 440.0f;
}

float frequency_to_note(float frequency_hz) {
    // Inverse of note_to_frequency; frequencies at or below 0.001 Hz are clamped there, so log2
    // never sees zero or a negative value.
    return 12.0f * std::log2(std::fmax(frequency_hz, 0.001f) / 440.0f) + 69.0f;
}

std::string note_name(uint8_t note, bool flats) {
    const auto& names = flats ? k_flat_names : k_sharp_names;
    // Note 60 gives "C4", 61 gives "C#4" or "Db4", 0 gives "C-1" and 127 gives "G9".
    return std::string(names[note % 12]) + std::to_string(static_cast<int>(note / 12) - 1);
}

const char* pitch_class_name(unsigned pitch_class) { return k_sharp_names[pitch_class % 12]; }

std::optional<uint8_t> parse_note_name(std::string_view text) {
    text = trim(text);
    std::size_t split = 0;
    while (split < text.size() && !(text[split] == '-' || (text[split] >= '0' && text[split] <= '9'))) ++split;
    // Rejects a name with no octave and an octave with no name.
    if (split == text.size() || split == 0) return std::nullopt;
    const auto pitch_class = pitch_class_of(text.substr(0, split));
    const auto octave = parse_octave(text.substr(split));
    if (!pitch_class || !octave) return std::nullopt;
    // Computed wide, so that an absurd octave cannot wrap around into 0..127.
    const int64_t note = (int64_t{*octave} + 1) * 12 + *pitch_class;
    // C-1 (0) through G9 (127) pass; "G#9" would be 128 and is rejected.
    if (note < 0 || note > 127) return std::nullopt;
    return static_cast<uint8_t>(note);
}

float snap_to_key(float note, Scale scale, uint8_t root_note) {
    // With Off the note comes back unchanged, not even rounded.
    if (scale == Scale::Off) return note;
    // Held in int64_t so the search of seven semitones each way cannot overflow when rounding
    // saturates at the int32_t limits.
    const int64_t rounded = round_to_i32(note);
    const int64_t root_class = root_note % 12;
    int64_t best = rounded;
    float best_distance = std::numeric_limits<float>::max();
    // Seven semitones each way always reaches an allowed note, since even Root repeats every 12.
    // Candidates are scanned upward and replaced only on a strictly smaller distance, so a tie
    // goes to the lower note: Major on C takes 61.0 to 60, while Minor on C takes 61.4 to 62
    // (distance 0.6 against 1.4).
    for (int64_t j = rounded - 7; j <= rounded + 7; ++j) {
        // The double modulo maps negative differences into 0..11; for example j = -1 with root C
        // gives 11.
        const int64_t interval = ((j - root_class) % 12 + 12) % 12;
        if (!in_scale(scale, static_cast<int32_t>(interval))) continue;
        const float distance = std::fabs(static_cast<float>(j) - note);
        if (distance < best_distance) {
            best = j;
            best_distance = distance;
        }
    }
    return static_cast<float>(best);
}

}  // namespace dsp
