/*
 * Translates the plug-in's CLAP note output into VST 3 events, and keeps per-key ids from block to
 * block so that each note-off names the note-on it ends.
 */
#include "note_event_output.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

namespace framework::vst3 {
namespace {

// Only keys 0 to 127 index sounding_; notes on other keys still get ids but are never tracked.
bool is_key(int16_t key) { return key >= 0 && key < 128; }

}  // namespace

int32_t SentNoteIds::start(int16_t key) {
    const int32_t id = next_;
    // Wrapping from the int32 maximum to 0 keeps ids non-negative, which leaves -1 free to mean
    // none.
    next_ = next_ == std::numeric_limits<int32_t>::max() ? 0 : next_ + 1;
    // A second note-on of the same key replaces the first's id, so a later note-off ends only the
    // newest.
    if (is_key(key)) sounding_[static_cast<std::size_t>(key)] = id;
    return id;
}

int32_t SentNoteIds::end(int16_t key) {
    if (!is_key(key)) return -1;
    const int32_t id = sounding_[static_cast<std::size_t>(key)];
    // Clearing the key means a repeated note-off gets -1.
    sounding_[static_cast<std::size_t>(key)] = -1;
    return id;
}

bool NoteEventOutput::try_push(const clap_output_events_t* list, const clap_event_header_t* header) {
    auto* self = static_cast<NoteEventOutput*>(list->ctx);
    if (header == nullptr || header->space_id != clap_abi::k_core_event_space) return false;
    const bool on = header->type == clap_abi::event_note_on;
    if (!on && header->type != clap_abi::event_note_off) return false;
    clap_event_note_t note{};
    // Copying at most header->size bytes into the zeroed note means a shorter event leaves the
    // rest zero instead of being read past its end.
    std::memcpy(&note, header, std::min<std::size_t>(header->size, sizeof note));

    vst3_abi::Event event{};
    event.busIndex = 0;
    event.sampleOffset = static_cast<int32_t>(header->time);
    const auto velocity = static_cast<float>(note.velocity);
    if (on) {
        event.type = vst3_abi::event_note_on;
        event.noteOn = {note.channel, note.key, 0.0f, velocity, 0, self->ids_.start(note.key)};
    } else {
        event.type = vst3_abi::event_note_off;
        event.noteOff = {note.channel, note.key, velocity, self->ids_.end(note.key), 0.0f};
    }
    // The push fails when the host's list refuses the event.
    return self->events_.addEvent(event) == vst3_abi::result_ok;
}

}  // namespace framework::vst3
