#pragma once
// Audio for an open editor: an activated plug-in processing a looped signal
// in stereo blocks, paced to real time on an audio thread of its own, so the
// editor's meters and readouts move as in a DAW.
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "host_context.hpp"
#include "outcome.hpp"
#include "plugin.hpp"

namespace host {

struct LoopedSignal {
    std::vector<float> samples;  // interleaved
    uint32_t channels = 1;
    uint32_t sample_rate = 48000;
};

class AudioLoop {
public:
    AudioLoop(Plugin& plugin, HostContext& host, LoopedSignal signal);
    ~AudioLoop() { stop(); }
    AudioLoop(const AudioLoop&) = delete;
    AudioLoop& operator=(const AudioLoop&) = delete;

    // Activates the plug-in and starts the audio thread.
    Status start();
    // Joins the audio thread; processing stops, the plug-in stays active.
    void stop();
    // The first failure of the audio thread, once it has stopped.
    Status result() const;

private:
    void run();
    bool process_block();

    Plugin& plugin_;
    HostContext& host_;
    LoopedSignal signal_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> failed_{false};
    uint64_t position_ = 0;  // frames processed
};

}  // namespace host
