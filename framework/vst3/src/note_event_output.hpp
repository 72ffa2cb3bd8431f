#pragma once
// The plug-in's sent notes as VST 3 events on the host's output IEventList:
// a CLAP note-on or note-off becomes the VST 3 event of the same key, channel
// and velocity at its time as the sample offset, on event bus 0, and every
// note-on gets a note id of its own that its note-off carries. Every other
// kind of event is refused. Allocates nothing.
#include <array>
#include <cstdint>

#include "clap_abi/events.hpp"
#include "vst3_abi/events.hpp"

namespace framework::vst3 {

// The ids of the sent notes still sounding, one per key, kept from block to
// block. Audio thread.
class SentNoteIds {
public:
    SentNoteIds() { sounding_.fill(-1); }
    // A fresh id (0 and up, wrapping to 0), now the sounding one of `key`.
    int32_t start(int16_t key);
    // The id of `key`'s sounding note, which ends; -1 when none sounds.
    int32_t end(int16_t key);

private:
    std::array<int32_t, 128> sounding_{};
    int32_t next_ = 0;
};

class NoteEventOutput {
public:
    NoteEventOutput(vst3_abi::IEventList& events, SentNoteIds& ids) : events_(events), ids_(ids) {}
    NoteEventOutput(const NoteEventOutput&) = delete;
    NoteEventOutput& operator=(const NoteEventOutput&) = delete;

    const clap_output_events_t* clap() const { return &list_; }

private:
    static bool try_push(const clap_output_events_t* list, const clap_event_header_t* event);

    vst3_abi::IEventList& events_;
    SentNoteIds& ids_;
    clap_output_events_t list_{this, try_push};
};

}  // namespace framework::vst3
