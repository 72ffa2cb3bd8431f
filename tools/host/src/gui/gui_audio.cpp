/*
 * Processes a looped signal on its own thread for an open editor. start activates the plug-in and
 * launches run, which waits until play() and then processes one block per block duration.
 * process_block copies interleaved samples into two planar buffers. stop clears running_ and
 * joins, and failed_ carries any processing failure to result().
 */
#include "gui/gui_audio.hpp"

#include <array>
#include <chrono>

#include "vorel/tools/event_lists.hpp"

namespace host {
namespace {

// The buffers are always stereo, whatever the signal's channel count.
constexpr uint32_t k_channels = 2;

}  // namespace

AudioLoop::AudioLoop(Plugin& plugin, tools::HostContext& host, LoopedSignal signal, uint32_t block,
                     const clap_output_events_t* edits)
    : plugin_(plugin),
      host_(host),
      signal_(std::move(signal)),
      block_(block),
      edits_(edits),
      in_(k_channels, std::vector<float>(block)),
      out_(k_channels, std::vector<float>(block)) {}

tools::Status AudioLoop::start(bool stopped) {
    // At least one full frame and a nonzero channel count are required; process_block divides by
    // both.
    if (signal_.samples.size() < signal_.channels || signal_.channels == 0) return tools::fail("the signal is empty");
    const tools::Status active = plugin_.activate(signal_.sample_rate, 1, block_);
    if (!active) return active;
    playing_ = !stopped;
    running_ = true;
    // The thread captures this, and the destructor's stop() joins it before the members go away.
    thread_ = std::thread([this] { run(); });
    return tools::Done{};
}

void AudioLoop::stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
}

tools::Status AudioLoop::result() const {
    if (failed_) return tools::fail("the plug-in failed to process its audio");
    return tools::Done{};
}

// While the transport is stopped the plug-in is neither started nor called.
void AudioLoop::run() {
    using Clock = std::chrono::steady_clock;
    // One block's duration: 512 frames at 48000 Hz gives about 10.67 ms.
    const auto block_time = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(block_) / signal_.sample_rate));
    while (running_ && !playing_) std::this_thread::sleep_for(block_time);
    if (!running_) return;
    // The host context is marked as the audio thread before start_processing is called, and it is
    // left on every path out.
    host_.become_audio_thread();
    if (!plugin_.start_processing()) {
        failed_ = true;
        host_.leave_audio_thread();
        return;
    }
    // next advances by whole blocks from this start time, so a slow block is followed by shorter
    // waits and the average pace stays at real time.
    Clock::time_point next = Clock::now();
    while (running_ && process_block()) {
        next += block_time;
        std::this_thread::sleep_until(next);
    }
    plugin_.stop_processing();
    host_.leave_audio_thread();
}

// One block of the looped signal; mono signals feed both channels.
bool AudioLoop::process_block() {
    const std::size_t frames = signal_.samples.size() / signal_.channels;
    for (uint32_t i = 0; i < block_; ++i) {
        // The signal wraps around: with 1000 frames, position 990 and a 512-frame block, frames
        // 990 to 999 are read, then 0 to 501.
        const std::size_t frame = (position_ + i) % frames;
        for (uint32_t c = 0; c < k_channels; ++c) {
            // min(c, channels - 1) feeds channel 0 of a mono signal to both inputs, and it reads
            // only the first two channels of a wider signal.
            in_[c][i] = signal_.samples[frame * signal_.channels + std::min(c, signal_.channels - 1)];
        }
    }
    std::array<float*, k_channels> in_channels{in_[0].data(), in_[1].data()};
    std::array<float*, k_channels> out_channels{out_[0].data(), out_[1].data()};
    clap_audio_buffer_t input{in_channels.data(), nullptr, k_channels, 0, 0};
    clap_audio_buffer_t output{out_channels.data(), nullptr, k_channels, 0, 0};
    // Every block gets an empty input event list.
    const tools::InputEvents events;
    const clap_process_t process{
        static_cast<int64_t>(position_), block_, nullptr, &input, &output, 1, 1, events.clap(), edits_};
    // The position advances before process is called, so a failing block still counts as
    // processed.
    position_ += block_;
    // Any status other than process_error counts as success and keeps the loop going.
    if (plugin_.process(process) != clap_abi::process_error) return true;
    failed_ = true;
    return false;
}

}  // namespace host
