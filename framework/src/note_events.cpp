#include "framework/note_events.hpp"

#include "read_event.hpp"

namespace framework {
namespace {

constexpr int k_highest_key = 127;
constexpr uint8_t k_midi_status_mask = 0xF0;
constexpr uint8_t k_midi_note_off = 0x80;
constexpr uint8_t k_midi_note_on = 0x90;
constexpr float k_midi_velocity_scale = 1.0f / 127.0f;

std::optional<NoteEvent> from_clap_note(const clap_event_header_t& header, NoteEvent::Kind kind) {
    const auto note = read_event<clap_event_note_t>(header);
    if (!note || note->key < 0 || note->key > k_highest_key) return std::nullopt;  // wildcards
    return NoteEvent{kind, static_cast<uint8_t>(note->key), static_cast<float>(note->velocity),
                     header.time};
}

std::optional<NoteEvent> from_midi(const clap_event_header_t& header) {
    const auto midi = read_event<clap_event_midi_t>(header);
    if (!midi) return std::nullopt;
    const uint8_t status = midi->data[0] & k_midi_status_mask;
    const auto key = static_cast<uint8_t>(midi->data[1] & 0x7F);
    const float velocity = static_cast<float>(midi->data[2] & 0x7F) * k_midi_velocity_scale;
    if (status == k_midi_note_on) return NoteEvent{NoteEvent::Kind::NoteOn, key, velocity, header.time};
    if (status == k_midi_note_off) return NoteEvent{NoteEvent::Kind::NoteOff, key, velocity, header.time};
    return std::nullopt;
}

}  // namespace

std::optional<NoteEvent> decode_note_event(const clap_event_header_t& header) {
    if (header.space_id != clap_abi::k_core_event_space) return std::nullopt;
    switch (header.type) {
        case clap_abi::event_note_on: return from_clap_note(header, NoteEvent::Kind::NoteOn);
        case clap_abi::event_note_off: return from_clap_note(header, NoteEvent::Kind::NoteOff);
        case clap_abi::event_note_choke: return from_clap_note(header, NoteEvent::Kind::Choke);
        case clap_abi::event_midi: return from_midi(header);
        default: return std::nullopt;
    }
}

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

}  // namespace framework
