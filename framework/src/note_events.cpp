/*
 * Turns host note events and MIDI note messages into NoteEvent values and sends note events back
 * out. decode_note_event handles one header. NoteEvents::next walks its input list from next_ to
 * last_ and makes each timing relative to piece_start_. send pushes note-on and note-off events at
 * piece_start_ plus the given timing.
 */
#include "framework/note_events.hpp"

#include <algorithm>

#include "read_event.hpp"

namespace framework {
namespace {

constexpr int k_highest_key = 127;
constexpr uint8_t k_midi_status_mask = 0xF0;
constexpr uint8_t k_midi_channel_mask = 0x0F;
constexpr uint8_t k_midi_note_off = 0x80;
constexpr uint8_t k_midi_note_on = 0x90;
constexpr uint8_t k_midi_control_change = 0xB0;
constexpr uint8_t k_midi_all_sound_off = 120;
constexpr uint8_t k_midi_all_notes_off = 123;
constexpr float k_midi_velocity_scale = 1.0f / 127.0f;

// Keys above 127 are rejected. A negative key is a wildcard: it is allowed for note-off and choke
// but refused for note-on, and it is stored as key 0 with address key -1. Other negative address
// fields are all folded to -1.
std::optional<NoteEvent> from_clap_note(const clap_event_header_t& header, NoteEvent::Kind kind) {
    const auto note = read_event<clap_event_note_t>(header);
    if (!note || note->key > k_highest_key) return std::nullopt;
    const bool wildcard = note->key < 0;
    if (wildcard && kind == NoteEvent::Kind::NoteOn) return std::nullopt;
    const NoteAddress address{note->port_index < 0 ? int16_t{-1} : note->port_index,
                              note->channel < 0 ? int16_t{-1} : note->channel, wildcard ? int16_t{-1} : note->key,
                              note->note_id < 0 ? -1 : note->note_id};
    return NoteEvent{kind, wildcard ? uint8_t{0} : static_cast<uint8_t>(note->key), static_cast<float>(note->velocity),
                     header.time, address};
}

std::optional<NoteEvent> from_midi(const clap_event_header_t& header) {
    const auto midi = read_event<clap_event_midi_t>(header);
    if (!midi) return std::nullopt;
    // The top nibble is the status and the low nibble the channel. Velocity 64 becomes 64/127,
    // about 0.504.
    const uint8_t status = midi->data[0] & k_midi_status_mask;
    const auto channel = static_cast<int16_t>(midi->data[0] & k_midi_channel_mask);
    const auto port = static_cast<int16_t>(midi->port_index);
    const auto key = static_cast<uint8_t>(midi->data[1] & 0x7F);
    const float velocity = static_cast<float>(midi->data[2] & 0x7F) * k_midi_velocity_scale;
    const NoteAddress address{port, channel, key, -1};
    if (status == k_midi_note_on) return NoteEvent{NoteEvent::Kind::NoteOn, key, velocity, header.time, address};
    if (status == k_midi_note_off) return NoteEvent{NoteEvent::Kind::NoteOff, key, velocity, header.time, address};
    // Control changes 120 and 123 become a NoteOff with key -1, addressing every note on that port
    // and channel.
    if (status == k_midi_control_change && (key == k_midi_all_notes_off || key == k_midi_all_sound_off)) {
        return NoteEvent{NoteEvent::Kind::NoteOff, 0, 0.0f, header.time, NoteAddress{port, channel, -1, -1}};
    }
    return std::nullopt;
}

}  // namespace

std::optional<NoteEvent> decode_note_event(const clap_event_header_t& header) {
    // Only core-space events are decoded; anything else yields nothing.
    if (header.space_id != clap_abi::k_core_event_space) return std::nullopt;
    switch (header.type) {
        case clap_abi::event_note_on: return from_clap_note(header, NoteEvent::Kind::NoteOn);
        case clap_abi::event_note_off: return from_clap_note(header, NoteEvent::Kind::NoteOff);
        case clap_abi::event_note_choke: return from_clap_note(header, NoteEvent::Kind::Choke);
        case clap_abi::event_midi: return from_midi(header);
        default: return std::nullopt;
    }
}

// Consumes events until one decodes, skipping null headers and non-note events. With piece_start_
// 128, an event at 130 gets timing 2, and one at 100 gets 0.
std::optional<NoteEvent> NoteEvents::next() {
    while (next_ < last_) {
        const clap_event_header_t* header = events_->get(events_, next_++);
        if (!header) continue;
        auto event = decode_note_event(*header);
        if (!event) continue;
        event->timing = event->timing > piece_start_ ? event->timing - piece_start_ : 0;
        return event;
    }
    return std::nullopt;
}

// Returns false when there is no output list or the push is refused. The note goes out with note
// id -1 on port 0 and channel 0, with velocity 1.0 for on and 0.0 for off, and the key capped at
// 127.
bool NoteEvents::send(bool on, uint8_t key, uint32_t timing) const {
    if (out_ == nullptr) return false;
    const clap_event_note_t note{
        {sizeof(clap_event_note_t), piece_start_ + timing, clap_abi::k_core_event_space,
         on ? clap_abi::event_note_on : clap_abi::event_note_off, 0},
        -1,
        0,
        0,
        static_cast<int16_t>(std::min<uint8_t>(key, k_highest_key)),
        on ? 1.0 : 0.0,
    };
    return out_->try_push(out_, &note.header);
}

}  // namespace framework
