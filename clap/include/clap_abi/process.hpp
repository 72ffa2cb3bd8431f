/*
 * Declares one block of work. It holds per-port audio buffers, each with 32-bit and 64-bit channel
 * pointer arrays, along with the frame count, the transport, and the input and output event lists.
 * It also defines the status codes that process returns.
 */
#pragma once
// The audio block handed to process.
#include <cstdint>

#include "events.hpp"

extern "C" {

struct clap_audio_buffer_t {
    float** data32;
    double** data64;
    uint32_t channel_count;
    uint32_t latency;
    // 64 bits wide, with one bit standing for each channel of the buffer.
    uint64_t constant_mask;
};

struct clap_process_t {
    int64_t steady_time;
    uint32_t frames_count;
    const clap_event_transport_t* transport;
    const clap_audio_buffer_t* audio_inputs;
    clap_audio_buffer_t* audio_outputs;
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    const clap_input_events_t* in_events;
    const clap_output_events_t* out_events;
};

using clap_process_status = int32_t;

}  // extern "C"

namespace clap_abi {

enum process_status : clap_process_status {
    process_error = 0,
    process_continue = 1,
    process_continue_if_not_quiet = 2,
    process_tail = 3,
    process_sleep = 4,
};

}  // namespace clap_abi
