/*
 * Writes NoteEvents either as a single-track MIDI file or as text lines, choosing by the path's
 * extension. midi_file builds the track first: a tempo event, then one delta-timed channel message
 * per note, then an end marker. The track comes first because the chunk header needs its byte
 * length. Delta times come from each note's frame scaled by ticks_per_frame, which is exactly 1
 * when the sample rate allows it.
 */
#include "render/notes_file.hpp"

#include <cmath>

#include "dsp/notes.hpp"
#include "vorel/tools/files.hpp"

namespace host {
namespace {

constexpr uint32_t k_beat_microseconds = 500000;  // 120 beats a minute
// At this tempo there are two beats a second.
constexpr uint32_t k_beats_per_second = 1000000 / k_beat_microseconds;
constexpr uint32_t k_largest_division = 0x7FFF;
constexpr uint32_t k_fallback_division = 960;
constexpr uint8_t k_note_on = 0x90;
constexpr uint8_t k_note_off = 0x80;
constexpr uint8_t k_on_velocity = 127;

void put_be(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    // Writes the low `bytes` bytes of value, most significant first.
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A MIDI variable-length quantity: seven bits a byte, most significant first.
void put_variable(std::vector<uint8_t>& out, uint32_t value) {
    // Five groups of seven bits cover all 32 bits. Example: 200 gives the groups 0x48 and 0x01 and
    // is written as 0x81 0x48, with the continuation bit set on every byte but the last.
    uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1) out.push_back(static_cast<uint8_t>(groups[--count] | 0x80));
    out.push_back(groups[0]);
}

bool ends_with_mid(const std::string& path) {
    const std::string suffix = ".mid";
    if (path.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const char c = path[path.size() - suffix.size() + i];
        // ASCII capitals are lowered, so "take.MID" matches too.
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != suffix[i]) return false;
    }
    return true;
}

}  // namespace

std::vector<uint8_t> midi_file(const std::vector<NoteEvent>& notes, uint32_t sample_rate) {
    // Example: 48000 Hz gives a division of 24000 ticks a beat and 1 tick per frame. 96000 Hz
    // would need 48000, which is above the limit, so 960 is used and each frame is 0.02 ticks.
    const bool exact = sample_rate % k_beats_per_second == 0 && sample_rate / k_beats_per_second <= k_largest_division;
    const uint32_t division = exact ? sample_rate / k_beats_per_second : k_fallback_division;
    const double ticks_per_frame = static_cast<double>(division * k_beats_per_second) / sample_rate;

    std::vector<uint8_t> track;
    put_variable(track, 0);  // the tempo, at the start
    track.insert(track.end(), {0xFF, 0x51, 0x03});
    put_be(track, k_beat_microseconds, 3);
    uint64_t last_tick = 0;
    for (const NoteEvent& note : notes) {
        const auto tick = static_cast<uint64_t>(std::llround(static_cast<double>(note.frame) * ticks_per_frame));
        // A note earlier than the one before it gets delta 0 instead of a negative delta, and
        // last_tick never moves backwards.
        put_variable(track, static_cast<uint32_t>(tick > last_tick ? tick - last_tick : 0));
        last_tick = std::max(last_tick, tick);
        track.push_back(note.on ? k_note_on : k_note_off);
        track.push_back(static_cast<uint8_t>(note.key & 0x7F));
        track.push_back(note.on ? k_on_velocity : 0);
    }
    put_variable(track, 0);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});  // end of track

    std::vector<uint8_t> file{'M', 'T', 'h', 'd'};
    put_be(file, 6, 4);
    put_be(file, 0, 2);  // format 0
    put_be(file, 1, 2);  // one track
    put_be(file, division, 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    put_be(file, static_cast<uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

std::string notes_text(const std::vector<NoteEvent>& notes) {
    std::string text;
    for (const NoteEvent& note : notes) {
        text += std::to_string(note.frame) + (note.on ? " on " : " off ") + std::to_string(note.key) + " " +
                dsp::note_name(note.key) + "\n";
    }
    return text;
}

tools::Status write_notes_file(const std::string& path, const std::vector<NoteEvent>& notes, uint32_t sample_rate) {
    if (ends_with_mid(path)) return tools::write_file(path, midi_file(notes, sample_rate));
    return tools::write_file(path, notes_text(notes));
}

}  // namespace host
