#pragma once
// Event lists handed to process and params flush: an input list of note and
// parameter events in time order, and an output list that takes everything.
#include <cstdint>
#include <vector>

#include "clap_abi/clap.hpp"

namespace host {

class InputEvents {
public:
    InputEvents();
    InputEvents(const InputEvents&) = delete;
    InputEvents& operator=(const InputEvents&) = delete;

    void clear() { events_.clear(); }
    void add_note(uint32_t time, int16_t key, bool on);
    void add_param_value(uint32_t time, clap_id id, void* cookie, double value);
    const clap_input_events_t* clap() const { return &list_; }

private:
    union Event {
        clap_event_header_t header;
        clap_event_note_t note;
        clap_event_param_value_t param_value;
    };
    static uint32_t size(const clap_input_events_t* list);
    static const clap_event_header_t* get(const clap_input_events_t* list, uint32_t index);

    std::vector<Event> events_;
    clap_input_events_t list_;
};

// The events a plug-in sends back (parameter edits from its editor): accepted and dropped.
class OutputEvents {
public:
    OutputEvents();
    OutputEvents(const OutputEvents&) = delete;
    OutputEvents& operator=(const OutputEvents&) = delete;

    const clap_output_events_t* clap() const { return &list_; }

private:
    clap_output_events_t list_;
};

}  // namespace host
