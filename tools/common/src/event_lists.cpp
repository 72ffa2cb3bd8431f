/*
 * Builds the event lists handed to a CLAP plug-in during processing. InputEvents collects events
 * through typed builders (notes, MIDI, parameter values and modulation, transport) and presents
 * them through a clap_input_events_t whose callbacks return to the object through its ctx pointer.
 * OutputEvents does the same for clap_output_events_t: it accepts every event the plug-in pushes,
 * and copies only the type, time, parameter, value and key fields into a flat record. Events are
 * kept in the order they were added unless sort_by_time is called before the list is handed over.
 */
#include "vorel/tools/event_lists.hpp"

#include <algorithm>
#include <cstring>

namespace tools {
namespace {

// In CLAP, -1 in a port, channel or key field is a wildcard, so parameter events built here apply
// to every note.
constexpr int16_t k_any = -1;

// Fields follow the CLAP header order: size, time, space id, type, flags. Every event is put in
// the core event space with no flags.
clap_event_header_t header(uint32_t size, uint32_t time, uint16_t type) {
    return {size, time, clap_abi::k_core_event_space, type, 0};
}

// `number` is the event's value or amount.
template <class ParamEvent>
ParamEvent param_event(uint16_t type, uint32_t time, clap_id param, void* cookie, double ParamEvent::*number,
                       double value) {
    // Zero-initialised so that fields not set below, such as padding or extra members, hold no
    // stale data.
    ParamEvent event{};
    event.header = header(sizeof(ParamEvent), time, type);
    event.param_id = param;
    event.cookie = cookie;
    event.note_id = -1;
    event.port_index = k_any;
    event.channel = k_any;
    event.key = k_any;
    // The member pointer selects the one field that differs, for example
    // &clap_event_param_mod_t::amount for a modulation event.
    event.*number = value;
    return event;
}

}  // namespace

// The C list stores this as its context, so the object must stay at the same address while a
// plug-in holds the list.
InputEvents::InputEvents() : list_{this, &InputEvents::size, &InputEvents::get} {}

InputEvents& InputEvents::add_note(uint16_t type, uint32_t time, int16_t key, int16_t channel, double velocity) {
    // A note_id of -1 means the note has no id, and the port index is fixed at 0.
    return add(&Event::note, {header(sizeof(clap_event_note_t), time, type), -1, 0, channel, key, velocity});
}

InputEvents& InputEvents::note_on(uint32_t time, int16_t key, double velocity, int16_t channel) {
    return add_note(clap_abi::event_note_on, time, key, channel, velocity);
}

InputEvents& InputEvents::note_off(uint32_t time, int16_t key, int16_t channel) {
    return add_note(clap_abi::event_note_off, time, key, channel, 0.0);
}

InputEvents& InputEvents::choke(uint32_t time, int16_t key, int16_t channel) {
    return add_note(clap_abi::event_note_choke, time, key, channel, 0.0);
}

InputEvents& InputEvents::midi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2) {
    return add(&Event::midi,
               {header(sizeof(clap_event_midi_t), time, clap_abi::event_midi), 0, {status, data1, data2}});
}

InputEvents& InputEvents::param_value(uint32_t time, clap_id param, double value, void* cookie) {
    return add(&Event::param_value,
               param_event(clap_abi::event_param_value, time, param, cookie, &clap_event_param_value_t::value, value));
}

InputEvents& InputEvents::param_mod(uint32_t time, clap_id param, double amount, void* cookie) {
    return add(&Event::param_mod,
               param_event(clap_abi::event_param_mod, time, param, cookie, &clap_event_param_mod_t::amount, amount));
}

InputEvents& InputEvents::transport(uint32_t time) {
    // Every transport field except the header is left zero.
    clap_event_transport_t transport{};
    transport.header = header(sizeof(clap_event_transport_t), time, clap_abi::event_transport);
    return add(&Event::transport, transport);
}

// A stable sort, so events with equal times keep the order in which they were added. For example,
// a note_off added before a note_on, both at time 64, stay in that order.
void InputEvents::sort_by_time() {
    std::stable_sort(events_.begin(), events_.end(),
                     [](const Event& a, const Event& b) { return a.header.time < b.header.time; });
}

uint32_t InputEvents::size(const clap_input_events_t* list) {
    return static_cast<uint32_t>(static_cast<const InputEvents*>(list->ctx)->events_.size());
}

// An index past the end gives nullptr rather than reading outside the vector.
const clap_event_header_t* InputEvents::get(const clap_input_events_t* list, uint32_t index) {
    const auto& events = static_cast<const InputEvents*>(list->ctx)->events_;
    return index < events.size() ? &events[index].header : nullptr;
}

// As with InputEvents, the list's ctx is this object.
OutputEvents::OutputEvents(Record record) : record_(record), list_{this, &OutputEvents::try_push} {}

bool OutputEvents::try_push(const clap_output_events_t* list, const clap_event_header_t* event) {
    auto& self = *static_cast<OutputEvents*>(list->ctx);
    // Always reports success, even when recording is off or the event is null, so the plug-in
    // never sees a refused push.
    if (self.record_ == Record::none || event == nullptr) return true;
    // Types not matched below are stored with param 0 and value 0.0.
    OutputEvent recorded{event->type, event->time, 0, 0.0};
    if (event->type == clap_abi::event_param_value) {
        clap_event_param_value_t value;
        // The header is copied into a typed struct instead of being cast, so the fields are read
        // without aliasing the plug-in's memory.
        std::memcpy(&value, event, sizeof value);
        recorded.param = value.param_id;
        recorded.value = value.value;
    } else if (event->type == clap_abi::event_param_gesture_begin || event->type == clap_abi::event_param_gesture_end) {
        clap_event_param_gesture_t gesture;
        std::memcpy(&gesture, event, sizeof gesture);
        recorded.param = gesture.param_id;
    } else if (event->type == clap_abi::event_note_on || event->type == clap_abi::event_note_off ||
               event->type == clap_abi::event_note_choke) {
        clap_event_note_t note;
        std::memcpy(&note, event, sizeof note);
        recorded.key = note.key;
    }
    self.events.push_back(recorded);
    return true;
}

}  // namespace tools
