#pragma once
// Event lists handed to process and params flush: an input list built by the
// caller (notes, parameter values and modulation, MIDI, transport), and an
// output list that records what the plug-in sends back, or drops it.
// Both are used by one thread at a time; clap() stays valid while the list lives.
#include <cstdint>
#include <vector>

#include "clap_abi/clap.hpp"

namespace tools {

class InputEvents {
public:
    InputEvents();
    InputEvents(const InputEvents&) = delete;
    InputEvents& operator=(const InputEvents&) = delete;

    // Notes on port 0; a key or channel of -1 addresses every one.
    InputEvents& note_on(uint32_t time, int16_t key, double velocity, int16_t channel = 0);
    InputEvents& note_off(uint32_t time, int16_t key, int16_t channel = 0);
    InputEvents& choke(uint32_t time, int16_t key, int16_t channel = 0);
    InputEvents& midi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2);
    // Parameter events for every voice: no note id, port, channel or key.
    InputEvents& param_value(uint32_t time, clap_id param, double value, void* cookie = nullptr);
    InputEvents& param_mod(uint32_t time, clap_id param, double amount, void* cookie = nullptr);
    InputEvents& transport(uint32_t time);

    // Events must reach the plug-in in time order: sorts them, stably.
    void sort_by_time();
    void clear() { events_.clear(); }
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
    // Appends a zeroed event whose `kind` member is `event`.
    template <class Kind>
    InputEvents& add(Kind Event::*kind, const Kind& event) {
        Event added{};
        added.*kind = event;
        events_.push_back(added);
        return *this;
    }
    InputEvents& add_note(uint16_t type, uint32_t time, int16_t key, int16_t channel, double velocity);
    static uint32_t size(const clap_input_events_t* list);
    static const clap_event_header_t* get(const clap_input_events_t* list, uint32_t index);

    std::vector<Event> events_;
    clap_input_events_t list_;
};

// One event the plug-in sent: its type and time, for parameter values and
// gestures the parameter (and the value), for notes the key.
struct OutputEvent {
    uint16_t type = 0;
    uint32_t time = 0;
    clap_id param = 0;
    double value = 0.0;  // param values only
    int16_t key = -1;    // note-on, note-off and choke only
};

class OutputEvents {
public:
    enum class Record { all, none };
    // Record::none accepts every event and keeps nothing (no allocation).
    explicit OutputEvents(Record record = Record::all);
    OutputEvents(const OutputEvents&) = delete;
    OutputEvents& operator=(const OutputEvents&) = delete;

    const clap_output_events_t* clap() const { return &list_; }
    std::vector<OutputEvent> events;

private:
    static bool try_push(const clap_output_events_t* list, const clap_event_header_t* event);

    Record record_;
    clap_output_events_t list_;
};

}  // namespace tools
