/*
 * Builds the CLAP event lists a test host hands to a plug-in. InputEvents packs each event a test
 * adds into a buffer of its own and serves them to the plug-in through the size and get callbacks
 * of a clap_input_events_t. OutputEvents turns each event the plug-in pushes into a small
 * OutputEvent record. Both constructors store this in the list's ctx, so each callback reaches its
 * owner; that is why the header deletes copying. Every event built here is in the core event space
 * with flags 0.
 */
#include "event_lists.hpp"

namespace test_host {
namespace {

// Written into the port, channel and key of each parameter event below; note_id is set to -1
// separately.
constexpr int16_t k_any = -1;

clap_event_header_t header(uint32_t size, uint32_t time, uint16_t type) {
    return {size, time, clap_abi::k_core_event_space, type, 0};
}

// The fields after the header are note_id -1, port 0, then channel, key and velocity; note_off and
// choke pass a velocity of 0.0.
clap_event_note_t note(uint16_t type, uint32_t time, int16_t key, int16_t channel, double velocity) {
    return {header(sizeof(clap_event_note_t), time, type), -1, 0, channel, key, velocity};
}

}  // namespace

InputEvents::InputEvents() {
    list_.ctx = this;
    // size and get look up the events through ctx at each call, so they see events added after
    // clap() was handed out, as long as this object lives and stays at the same address.
    list_.size = [](const clap_input_events_t* list) {
        return static_cast<uint32_t>(static_cast<const InputEvents*>(list->ctx)->events_.size());
    };
    list_.get = [](const clap_input_events_t* list, uint32_t index) -> const clap_event_header_t* {
        const auto& events = static_cast<const InputEvents*>(list->ctx)->events_;
        // An index past the end returns null instead of reading out of bounds.
        if (index >= events.size()) return nullptr;
        // The bytes sit in a uint64_t vector, so the header pointer the plug-in gets is 8-byte
        // aligned.
        return reinterpret_cast<const clap_event_header_t*>(events[index].data());
    };
}

InputEvents& InputEvents::note_on(uint32_t time, int16_t key, double velocity, int16_t channel) {
    return add(note(clap_abi::event_note_on, time, key, channel, velocity));
}

InputEvents& InputEvents::note_off(uint32_t time, int16_t key, int16_t channel) {
    return add(note(clap_abi::event_note_off, time, key, channel, 0.0));
}

InputEvents& InputEvents::choke(uint32_t time, int16_t key, int16_t channel) {
    return add(note(clap_abi::event_note_choke, time, key, channel, 0.0));
}

InputEvents& InputEvents::midi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2) {
    return add(clap_event_midi_t{header(sizeof(clap_event_midi_t), time, clap_abi::event_midi), 0,
                                 {status, data1, data2}});
}

InputEvents& InputEvents::param_value(uint32_t time, clap_id param, double value) {
    return add(clap_event_param_value_t{
        header(sizeof(clap_event_param_value_t), time, clap_abi::event_param_value), param, nullptr,
        -1, k_any, k_any, k_any, value});
}

InputEvents& InputEvents::param_mod(uint32_t time, clap_id param, double amount) {
    return add(clap_event_param_mod_t{
        header(sizeof(clap_event_param_mod_t), time, clap_abi::event_param_mod), param, nullptr, -1,
        k_any, k_any, k_any, amount});
}

InputEvents& InputEvents::transport(uint32_t time) {
    // Value-initialised, so every transport field other than the header is zero.
    clap_event_transport_t event{};
    event.header = header(sizeof event, time, clap_abi::event_transport);
    return add(event);
}

OutputEvents::OutputEvents() {
    list_.ctx = this;
    list_.try_push = [](const clap_output_events_t* list, const clap_event_header_t* event) {
        auto& self = *static_cast<OutputEvents*>(list->ctx);
        // Type and time are kept for every event; param and value stay 0 unless the type is one of
        // those checked below.
        OutputEvent recorded{event->type, event->time, 0, 0.0};
        if (event->type == clap_abi::event_param_value) {
            clap_event_param_value_t value;
            // Copied out with memcpy rather than read through a cast pointer, so the record does
            // not depend on how the pushed event is aligned.
            std::memcpy(&value, event, sizeof value);
            recorded.param = value.param_id;
            recorded.value = value.value;
        } else if (event->type == clap_abi::event_param_gesture_begin ||
                   event->type == clap_abi::event_param_gesture_end) {
            clap_event_param_gesture_t gesture;
            std::memcpy(&gesture, event, sizeof gesture);
            recorded.param = gesture.param_id;
        }
        self.events.push_back(recorded);
        // Every push is accepted, so the plug-in never sees a full list.
        return true;
    };
}

}  // namespace test_host
