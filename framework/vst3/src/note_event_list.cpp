/*
 * Backs the size and get callbacks of the CLAP list, each finding its NoteEventList through the
 * list's ctx. get decodes into the one current_ note, so each call overwrites what the previous
 * call returned.
 */
#include "note_event_list.hpp"

#include <algorithm>

namespace framework::vst3 {

uint32_t NoteEventList::size(const clap_input_events_t* list) {
    const auto* self = static_cast<const NoteEventList*>(list->ctx);
    // Without a host list the list reads as empty, and a negative host count is taken as 0.
    if (self->events_ == nullptr) return 0;
    return static_cast<uint32_t>(std::max(self->events_->getEventCount(), 0));
}

const clap_event_header_t* NoteEventList::get(const clap_input_events_t* list, uint32_t index) {
    auto* self = static_cast<NoteEventList*>(list->ctx);
    vst3_abi::Event event{};
    // An index the host cannot read yields null, the same as a non-note event.
    if (self->events_ == nullptr || self->events_->getEvent(static_cast<int32_t>(index), event) != vst3_abi::result_ok)
        return nullptr;
    clap_event_note_t& note = self->current_;
    // A negative offset such as -3 becomes time 0; the type is filled in below.
    note.header = {sizeof(clap_event_note_t), static_cast<uint32_t>(std::max(event.sampleOffset, 0)),
                   clap_abi::k_core_event_space, 0, 0};
    note.port_index = 0;
    if (event.type == vst3_abi::event_note_on) {
        note.header.type = clap_abi::event_note_on;
        note.note_id = event.noteOn.noteId;
        note.channel = event.noteOn.channel;
        note.key = event.noteOn.pitch;
        note.velocity = event.noteOn.velocity;
    } else if (event.type == vst3_abi::event_note_off) {
        note.header.type = clap_abi::event_note_off;
        note.note_id = event.noteOff.noteId;
        note.channel = event.noteOff.channel;
        note.key = event.noteOff.pitch;
        note.velocity = event.noteOff.velocity;
    } else {
        return nullptr;
    }
    return &note.header;
}

}  // namespace framework::vst3
