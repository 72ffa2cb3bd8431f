#include "event_list.hpp"

namespace host {
namespace {

constexpr double k_note_on_velocity = 1.0;

clap_event_header_t header(uint32_t size, uint32_t time, uint16_t type) {
    return {size, time, clap_abi::k_core_event_space, type, 0};
}

}  // namespace

InputEvents::InputEvents() : list_{this, &InputEvents::size, &InputEvents::get} {}

void InputEvents::add_note(uint32_t time, int16_t key, bool on) {
    Event event{};
    event.note.header = header(sizeof(clap_event_note_t), time,
                               on ? clap_abi::event_note_on : clap_abi::event_note_off);
    event.note.note_id = -1;
    event.note.port_index = 0;
    event.note.channel = 0;
    event.note.key = key;
    event.note.velocity = on ? k_note_on_velocity : 0.0;
    events_.push_back(event);
}

void InputEvents::add_param_value(uint32_t time, clap_id id, void* cookie, double value) {
    Event event{};
    event.param_value.header = header(sizeof(clap_event_param_value_t), time, clap_abi::event_param_value);
    event.param_value.param_id = id;
    event.param_value.cookie = cookie;
    event.param_value.note_id = -1;
    event.param_value.port_index = -1;
    event.param_value.channel = -1;
    event.param_value.key = -1;
    event.param_value.value = value;
    events_.push_back(event);
}

uint32_t InputEvents::size(const clap_input_events_t* list) {
    return static_cast<uint32_t>(static_cast<const InputEvents*>(list->ctx)->events_.size());
}

const clap_event_header_t* InputEvents::get(const clap_input_events_t* list, uint32_t index) {
    const auto& events = static_cast<const InputEvents*>(list->ctx)->events_;
    return index < events.size() ? &events[index].header : nullptr;
}

OutputEvents::OutputEvents()
    : list_{this, [](const clap_output_events_t*, const clap_event_header_t*) { return true; }} {}

}  // namespace host
