/*
 * Declares the C-layout event records that pass through a process call, the two list interfaces
 * that carry them, and the codes that tell them apart. Every record begins with
 * clap_event_header_t, so a reader of a list looks at the header's space_id and type and then
 * reads the same pointer as the matching record. An input list is read by asking size and then
 * calling get for each index below it; an output list takes one event per try_push call, whose
 * false result means the event was not accepted.
 */
#pragma once
// Timed events passed in and out of process and params flush.
#include <cstdint>

#include "version.hpp"

extern "C" {

// Must stay the first member of every event record, since readers reach the record through a
// pointer to its header.
struct clap_event_header_t {
    uint32_t size;      // size of the whole event, header included
    uint32_t time;      // sample offset within the block
    uint16_t space_id;  // 0 = the core event space
    uint16_t type;
    uint32_t flags;
};

struct clap_event_note_t {
    clap_event_header_t header;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double velocity;
};

struct clap_event_note_expression_t {
    clap_event_header_t header;
    int32_t expression_id;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double value;
};

// Sets a parameter to an absolute value; the cookie is an opaque pointer that the plug-in hands
// out and gets back unread.
struct clap_event_param_value_t {
    clap_event_header_t header;
    clap_id param_id;
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double value;
};

// Unlike the value event, amount is an offset on top of the parameter's value.
struct clap_event_param_mod_t {
    clap_event_header_t header;
    clap_id param_id;
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double amount;
};

struct clap_event_param_gesture_t {
    clap_event_header_t header;
    clap_id param_id;
};

struct clap_event_transport_t {
    clap_event_header_t header;
    uint32_t flags;
    int64_t song_pos_beats;
    int64_t song_pos_seconds;
    double tempo;
    double tempo_inc;
    int64_t loop_start_beats;
    int64_t loop_end_beats;
    int64_t loop_start_seconds;
    int64_t loop_end_seconds;
    int64_t bar_start;
    int32_t bar_number;
    uint16_t tsig_num;
    uint16_t tsig_denom;
};

struct clap_event_midi_t {
    clap_event_header_t header;
    uint16_t port_index;
    // Three bytes of one MIDI 1 message: status first, then two data bytes.
    uint8_t data[3];
};

struct clap_event_midi_sysex_t {
    clap_event_header_t header;
    uint16_t port_index;
    const uint8_t* buffer;
    uint32_t size;
};

struct clap_event_midi2_t {
    clap_event_header_t header;
    uint16_t port_index;
    uint32_t data[4];
};

// ctx is whatever the list's owner needs; the callbacks reach it through the list pointer they
// receive.
struct clap_input_events_t {
    void* ctx;
    uint32_t (*size)(const clap_input_events_t* list);
    const clap_event_header_t* (*get)(const clap_input_events_t* list, uint32_t index);
};

struct clap_output_events_t {
    void* ctx;
    bool (*try_push)(const clap_output_events_t* list, const clap_event_header_t* event);
};

}  // extern "C"

namespace clap_abi {

inline constexpr uint16_t k_core_event_space = 0;

// Meaningful only when the header's space_id is k_core_event_space.
enum event_type : uint16_t {
    event_note_on = 0,
    event_note_off = 1,
    event_note_choke = 2,
    event_note_end = 3,
    event_note_expression = 4,
    event_param_value = 5,
    event_param_mod = 6,
    event_param_gesture_begin = 7,
    event_param_gesture_end = 8,
    event_transport = 9,
    event_midi = 10,
    event_midi_sysex = 11,
    event_midi2 = 12,
};

enum event_flags : uint32_t {
    event_is_live = 1u << 0,
    event_dont_record = 1u << 1,
};

// Bits of the transport event's flags; each has_ bit says whether its group of fields holds valid
// values.
enum transport_flags : uint32_t {
    transport_has_tempo = 1u << 0,
    transport_has_beats_timeline = 1u << 1,
    transport_has_seconds_timeline = 1u << 2,
    transport_has_time_signature = 1u << 3,
    transport_is_playing = 1u << 4,
    transport_is_recording = 1u << 5,
    transport_is_loop_active = 1u << 6,
    transport_is_within_pre_roll = 1u << 7,
};

}  // namespace clap_abi
