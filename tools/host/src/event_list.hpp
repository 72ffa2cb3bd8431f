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
    // A note-on, note-off or choke (`type`) on any channel and key, -1 for all.
    void add_note_event(uint16_t type, uint32_t time, int16_t channel, int16_t key, double velocity);
    void add_param_value(uint32_t time, clap_id id, void* cookie, double value);
    void add_param_mod(uint32_t time, clap_id id, void* cookie, double amount);
    void add_midi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2);
    void add_transport(uint32_t time);
    // Events must reach the plug-in in time order: sorts them, stably.
    void sort_by_time();
    std::size_t size() const { return events_.size(); }
    const clap_input_events_t* clap() const { return &list_; }

private:
    union Event {
        clap_event_header_t header;
        clap_event_note_t note;
        clap_event_param_value_t param_value;
        clap_event_param_mod_t param_mod;
        clap_event_midi_t midi;
        clap_event_transport_t transport;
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
