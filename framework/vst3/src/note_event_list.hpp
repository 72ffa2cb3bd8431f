#pragma once
// The host's IEventList as CLAP input events, so that the framework's note
// decoding reads both formats: a note-on or note-off becomes the CLAP note
// event of the same key, channel, note id and velocity, at its sample offset
// (below 0 taken as 0), on port 0; every other kind of event reads as null.
// Allocates nothing; an event read stays valid until the next get.
#include "clap_abi/events.hpp"
#include "vst3_abi/events.hpp"

namespace framework::vst3 {

class NoteEventList {
public:
    explicit NoteEventList(vst3_abi::IEventList* events) : events_(events) {}
    NoteEventList(const NoteEventList&) = delete;
    NoteEventList& operator=(const NoteEventList&) = delete;

    const clap_input_events_t* clap() const { return &list_; }

private:
    static uint32_t size(const clap_input_events_t* list);
    static const clap_event_header_t* get(const clap_input_events_t* list, uint32_t index);

    vst3_abi::IEventList* events_;
    clap_event_note_t current_{};
    clap_input_events_t list_{this, size, get};
};

}  // namespace framework::vst3
