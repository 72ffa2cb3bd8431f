#pragma once
// The note events of one piece of a block: those the host sent, in its order,
// decoded from the CLAP and MIDI dialects, and those the plug-in sends on its
// note output. Neither reading nor sending allocates in the plug-in.
#include <cstdint>
#include <optional>

#include "clap_abi/events.hpp"

namespace framework {

// Which held notes a release applies to. A field of -1 matches every note
// (CLAP's wildcard); a note-on always names its port, channel and key.
struct NoteAddress {
    int16_t port = -1;
    int16_t channel = -1;
    int16_t key = -1;
    int32_t note_id = -1;
};

struct NoteEvent {
    enum class Kind : uint8_t { NoteOn, NoteOff, Choke };
    Kind kind = Kind::NoteOn;
    uint8_t note = 0;       // 0..127; for a release with address.key -1, 0
    float velocity = 0.0f;  // 0..1
    uint32_t timing = 0;    // sample index within the piece
    NoteAddress address{};  // MIDI all-notes-off is a NoteOff of every key on its channel

    // A release of every held key that matches the rest of the address.
    bool any_key() const { return kind != Kind::NoteOn && address.key < 0; }
};

class NoteEvents {
public:
    NoteEvents() = default;
    // Events [first, last) of `events`; timings count from the piece's first
    // sample. Sent notes go to `out` (none without one).
    NoteEvents(const clap_input_events_t* events, uint32_t first, uint32_t last, uint32_t piece_start,
               const clap_output_events_t* out = nullptr)
        : events_(events), out_(out), next_(first), last_(last), piece_start_(piece_start) {}

    // The next note event; events of other kinds are passed over.
    std::optional<NoteEvent> next();
    // Sends a CLAP note-on (velocity 1) or note-off of `key` on channel 0 of
    // the note output, at `timing` within the piece; sends must come in time
    // order. False when there is no output or the host refused the event.
    bool send(bool on, uint8_t key, uint32_t timing) const;

private:
    const clap_input_events_t* events_ = nullptr;
    const clap_output_events_t* out_ = nullptr;
    uint32_t next_ = 0;
    uint32_t last_ = 0;
    uint32_t piece_start_ = 0;
};

// A note event from one host event, or nullopt for any other kind. A note-on
// needs a key of 0..127; a note-off or choke may leave port, channel, key or
// note id open (-1). MIDI control changes 120 (all sound off) and 123 (all
// notes off) release every key of their channel.
std::optional<NoteEvent> decode_note_event(const clap_event_header_t& header);

}  // namespace framework
