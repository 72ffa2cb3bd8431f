/*
 * Moves parameter changes between the host's event lists and the plug-in's Param objects.
 * apply_param_events reads value and modulation events from an input list, finds each target by
 * clap id and writes it onto that Param. hand_over_edits drains the edits the editor queued in
 * setter_ and pushes them to an output list as gesture and value events. flush_params runs both
 * steps for a host flush, with every output stamped at time 0. request_flush asks the host for
 * such a flush after an edit is queued.
 */
#include <algorithm>

#include "instance.hpp"
#include "read_event.hpp"

namespace framework {
namespace {

// Builds a core-space header with flags 0; the caller passes the size of the full event struct so
// the host can read past the header.
clap_event_header_t header_of(uint32_t size, uint32_t time, uint16_t type) {
    return {size, time, clap_abi::k_core_event_space, type, 0};
}

bool push_gesture(const clap_output_events_t* out, uint32_t time, uint16_t type, clap_id param) {
    const clap_event_param_gesture_t event{header_of(sizeof(clap_event_param_gesture_t), time, type), param};
    return out->try_push(out, &event.header);
}

bool push_value(const clap_output_events_t* out, uint32_t time, clap_id param, double value) {
    // -1 in port, channel and key means "any", and the note id is also -1 with a null cookie, so
    // the value applies to the parameter as a whole rather than to one note.
    constexpr int16_t k_any = -1;
    const clap_event_param_value_t event{header_of(sizeof(clap_event_param_value_t), time, clap_abi::event_param_value),
                                         param,
                                         nullptr,
                                         -1,
                                         k_any,
                                         k_any,
                                         k_any,
                                         value};
    return out->try_push(out, &event.header);
}

}  // namespace

// Linear search over params(); the first Param whose clap id matches wins, and nullptr means no
// parameter has that id.
Param* Instance::find_param(clap_id id) const {
    const auto list = params();
    const auto found = std::find_if(list.begin(), list.end(), [id](const Param* p) { return p->clap_id() == id; });
    return found != list.end() ? *found : nullptr;
}

// Applies events in [first, end) and does nothing for a null list. Events from other spaces, null
// headers and events that read_event rejects are skipped. Values pass through from_host, so a
// stepped Param with 4 steps given 3 stores 0.75. Modulation amounts on stepped Params are divided
// the same way, so an amount of 1 over 4 steps becomes an offset of 0.25.
void Instance::apply_param_events(const clap_input_events_t* in, uint32_t first, uint32_t end) {
    for (uint32_t i = first; in != nullptr && i < end; ++i) {
        const clap_event_header_t* header = in->get(in, i);
        if (header == nullptr || header->space_id != clap_abi::k_core_event_space) continue;
        if (header->type == clap_abi::event_param_value) {
            const auto event = read_event<clap_event_param_value_t>(*header);
            if (!event) continue;
            if (Param* param = find_param(event->param_id)) param->set_normalized(param->from_host(event->value));
        } else if (header->type == clap_abi::event_param_mod) {
            const auto event = read_event<clap_event_param_mod_t>(*header);
            if (!event) continue;
            if (Param* param = find_param(event->param_id))
                param->set_modulation(param->stepped() ? event->amount / param->step_count() : event->amount);
        }
    }
}

// The editor has already set each value on its parameter; the host learns of
// the edits here, in the order they were made.
void Instance::hand_over_edits(const clap_output_events_t* out, uint32_t time) {
    // The queue is drained even when out is null or the param id is unknown; those edits are
    // dropped rather than kept for a later flush.
    while (const auto edit = setter_.take()) {
        const Param* param = find_param(edit->param);
        if (out == nullptr || param == nullptr) continue;
        switch (edit->kind) {
            case ParamEdit::Kind::Begin:
                push_gesture(out, time, clap_abi::event_param_gesture_begin, edit->param);
                break;
            // Values go out in host units: a stepped Param with 60 steps and a normalized value of
            // 0.5 is sent as 30.
            case ParamEdit::Kind::Value: push_value(out, time, edit->param, param->to_host(edit->normalized)); break;
            case ParamEdit::Kind::End: push_gesture(out, time, clap_abi::event_param_gesture_end, edit->param); break;
        }
    }
}

void Instance::flush_params(const clap_input_events_t* in, const clap_output_events_t* out) {
    // The whole input list is applied, from index 0 to its size.
    apply_param_events(in, 0, in != nullptr ? in->size(in) : 0);
    hand_over_edits(out, 0);
}

void Instance::request_flush() const {
    const auto& host = host_extensions_;
    // Without the host's params extension there is nobody to ask, so the edits wait for the next
    // processed block.
    if (host.params == nullptr) return;
    // The host takes flush requests from any thread but its audio thread,
    // where the next processed block hands the edits over anyway.
    if (host.thread_check != nullptr && host.thread_check->is_audio_thread(&host_)) return;
    host.params->request_flush(&host_);
}

}  // namespace framework
