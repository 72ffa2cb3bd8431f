/*
 * Builds clap event lists. InputEvents keeps every event kind in one union-typed vector, and its
 * list_ points back at the object through ctx so that the static size and get read events_.
 * Callers add events, then call sort_by_time before handing clap() to the plug-in. OutputEvents
 * accepts each event it is given and keeps none.
 */
#include "event_list.hpp"

#include <algorithm>

namespace host {
namespace {

// Every note-on from add_note has full velocity, and every note-off has zero.
constexpr double k_note_on_velocity = 1.0;

// Each event is in the core event space and has no flags set.
clap_event_header_t header(uint32_t size, uint32_t time, uint16_t type) {
    return {size, time, clap_abi::k_core_event_space, type, 0};
}

// A parameter event for every voice: no note id, port, channel or key.
template <class ParamEvent>
void for_every_voice(ParamEvent& event, clap_id id, void* cookie) {
    event.param_id = id;
    event.cookie = cookie;
    // A value of -1 in each field stands for "any", so the event reaches every voice.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
}

}  // namespace

// ctx is this, and copying is deleted, so the callbacks never read through a pointer left over
// from a copy.
InputEvents::InputEvents() : list_{this, &InputEvents::size, &InputEvents::get} {}

void InputEvents::add_note(uint32_t time, int16_t key, bool on) {
    add_note_event(on ? clap_abi::event_note_on : clap_abi::event_note_off, time, 0, key,
                   on ? k_note_on_velocity : 0.0);
}

void InputEvents::add_note_event(uint16_t type, uint32_t time, int16_t channel, int16_t key, double velocity) {
    Event event{};
    event.note.header = header(sizeof(clap_event_note_t), time, type);
    // A note id of -1 means the event names no particular voice; notes always go to port 0.
    event.note.note_id = -1;
    event.note.port_index = 0;
    event.note.channel = channel;
    event.note.key = key;
    event.note.velocity = velocity;
    events_.push_back(event);
}

void InputEvents::add_param_mod(uint32_t time, clap_id id, void* cookie, double amount) {
    Event event{};
    event.param_mod.header = header(sizeof(clap_event_param_mod_t), time, clap_abi::event_param_mod);
    for_every_voice(event.param_mod, id, cookie);
    event.param_mod.amount = amount;
    events_.push_back(event);
}

void InputEvents::add_midi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2) {
    Event event{};
    event.midi.header = header(sizeof(clap_event_midi_t), time, clap_abi::event_midi);
    event.midi.port_index = 0;
    event.midi.data[0] = status;
    event.midi.data[1] = data1;
    event.midi.data[2] = data2;
    events_.push_back(event);
}

void InputEvents::add_transport(uint32_t time) {
    Event event{};
    event.transport.header = header(sizeof(clap_event_transport_t), time, clap_abi::event_transport);
    events_.push_back(event);
}

void InputEvents::sort_by_time() {
    // A stable sort keeps events with the same time in the order they were added, so a note-off
    // followed by a note-on at time 0 still arrives off, then on.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const Event& a, const Event& b) { return a.header.time < b.header.time; });
}

void InputEvents::add_param_value(uint32_t time, clap_id id, void* cookie, double value) {
    Event event{};
    event.param_value.header = header(sizeof(clap_event_param_value_t), time, clap_abi::event_param_value);
    for_every_voice(event.param_value, id, cookie);
    event.param_value.value = value;
    events_.push_back(event);
}

uint32_t InputEvents::size(const clap_input_events_t* list) {
    return static_cast<uint32_t>(static_cast<const InputEvents*>(list->ctx)->events_.size());
}

const clap_event_header_t* InputEvents::get(const clap_input_events_t* list, uint32_t index) {
    const auto& events = static_cast<const InputEvents*>(list->ctx)->events_;
    // An index past the end gives null instead of reading beyond the vector.
    return index < events.size() ? &events[index].header : nullptr;
}

OutputEvents::OutputEvents()
    : list_{this, [](const clap_output_events_t*, const clap_event_header_t*) { return true; }} {}

}  // namespace host
