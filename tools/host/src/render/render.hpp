#pragma once
// Runs a whole file through an activated plug-in on an audio thread of its
// own, in blocks, with note events at their sample positions (and a second
// file on the sidechain input), while the main thread serves the plug-in's
// requests and shows the progress; keeps the notes the plug-in sent.
#include <cstdint>
#include <vector>

#include "command_line/note_commands.hpp"
#include "session/plugin.hpp"
#include "vorel/tools/host_context.hpp"
#include "vorel/tools/outcome.hpp"

namespace host {

// A parameter value on the host's scale at a sample position.
struct TimedParamValue {
    uint64_t frame = 0;
    clap_id param = 0;
    double value = 0.0;
};

struct RenderRequest {
    std::vector<float> input;  // interleaved, input_channels per frame
    uint32_t input_channels = 1;
    // Interleaved, input_channels per frame, silence after its end; empty
    // connects no sidechain.
    std::vector<float> sidechain;
    uint32_t output_channels = 1;
    double sample_rate = 48000.0;
    uint32_t max_block = 512;
    bool vary_blocks = false;
    // Drops the first `latency` output frames and runs as many silent frames
    // after the input, so that the output lines up with the input.
    bool trim_latency = false;
    std::vector<NoteEvent> notes;
    std::vector<TimedParamValue> param_values;  // in time order
};

struct Rendered {
    std::vector<float> output;          // interleaved, output_channels per frame
    std::vector<NoteEvent> notes_sent;  // note-ons and note-offs, frames counted from the first processed
    uint32_t latency = 0;
    uint64_t frames_processed = 0;
    double seconds = 0.0;  // wall-clock time spent in the process loop
};

tools::Outcome<Rendered> render(Plugin& plugin, tools::HostContext& host, const RenderRequest& request);

}  // namespace host
