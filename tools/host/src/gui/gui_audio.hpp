#pragma once
// Audio for an open editor: an activated plug-in processing a looped signal
// in stereo blocks, paced to real time on an audio thread of its own, so the
// editor's meters and readouts move as in a DAW. Like a DAW's transport it can
// stay stopped (no processing at all) until told to play.
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "session/plugin.hpp"
#include "vorel/tools/host_context.hpp"
#include "vorel/tools/outcome.hpp"

namespace host {

struct LoopedSignal {
    std::vector<float> samples;  // interleaved
    uint32_t channels = 1;
    uint32_t sample_rate = 48000;
};

class AudioLoop {
public:
    // Blocks of `block` frames; the plug-in's output events go to `edits`.
    AudioLoop(Plugin& plugin, tools::HostContext& host, LoopedSignal signal, uint32_t block,
              const clap_output_events_t* edits);
    ~AudioLoop() { stop(); }
    AudioLoop(const AudioLoop&) = delete;
    AudioLoop& operator=(const AudioLoop&) = delete;

    // Activates the plug-in and starts the audio thread; processing starts
    // with play(), at once unless `stopped`.
    tools::Status start(bool stopped);
    void play() { playing_ = true; }
    // Joins the audio thread; processing stops, the plug-in stays active.
    void stop();
    // The first failure of the audio thread, once it has stopped.
    tools::Status result() const;

private:
    void run();
    bool process_block();

    Plugin& plugin_;
    tools::HostContext& host_;
    LoopedSignal signal_;
    const uint32_t block_;
    const clap_output_events_t* edits_;
    std::vector<std::vector<float>> in_;
    std::vector<std::vector<float>> out_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> playing_{false};
    std::atomic<bool> failed_{false};
    uint64_t position_ = 0;  // frames processed
};

}  // namespace host
