/*
 * Runs the plug-in's processing on a thread of its own. start activates the plug-in and spawns
 * run, which brackets the loop with start_processing and stop_processing and feeds the looped
 * signal in 512-frame stereo blocks paced to the clock. stop clears running_ and joins the thread.
 * failed_ carries a failure out of the thread for result to report after the join.
 */
#include "gui_audio.hpp"

#include <array>
#include <chrono>

#include "event_list.hpp"

namespace host {
namespace {

constexpr uint32_t k_block = 512;
constexpr uint32_t k_channels = 2;

}  // namespace

AudioLoop::AudioLoop(Plugin& plugin, HostContext& host, LoopedSignal signal)
    : plugin_(plugin), host_(host), signal_(std::move(signal)) {}

Status AudioLoop::start() {
    // A signal shorter than one frame would make `frames` zero in process_block, and the modulo
    // there would divide by zero.
    if (signal_.samples.size() < signal_.channels || signal_.channels == 0) return fail("the signal is empty");
    const Status active = plugin_.activate(signal_.sample_rate, 1, k_block);
    if (!active) return active;
    running_ = true;
    thread_ = std::thread([this] { run(); });
    return Done{};
}

void AudioLoop::stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
}

Status AudioLoop::result() const {
    if (failed_) return fail("the plug-in failed to process its audio");
    return Done{};
}

void AudioLoop::run() {
    host_.become_audio_thread();
    if (!plugin_.start_processing()) {
        failed_ = true;
        host_.leave_audio_thread();
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto block_time = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(k_block) / signal_.sample_rate));
    Clock::time_point next = Clock::now();
    while (running_ && process_block()) {
        // Each deadline advances from the previous one rather than from now, so late wakeups do
        // not add up to drift; sleep_until returns at once when the loop is behind.
        next += block_time;
        std::this_thread::sleep_until(next);
    }
    plugin_.stop_processing();
    host_.leave_audio_thread();
}

// One block of the looped signal; mono signals feed both channels.
bool AudioLoop::process_block() {
    std::array<std::array<float, k_block>, k_channels> in{};
    std::array<std::array<float, k_block>, k_channels> out{};
    const std::size_t frames = signal_.samples.size() / signal_.channels;
    for (uint32_t i = 0; i < k_block; ++i) {
        // Wraps around the signal: with 1000 frames and position 900, the block reads frames
        // 900..999, then 0..411.
        const std::size_t frame = (position_ + i) % frames;
        for (uint32_t c = 0; c < k_channels; ++c) {
            // The min repeats the last channel, so a mono signal feeds channel 0 to both inputs,
            // while a stereo signal maps one to one.
            in[c][i] = signal_.samples[frame * signal_.channels + std::min(c, signal_.channels - 1)];
        }
    }
    std::array<float*, k_channels> in_channels{in[0].data(), in[1].data()};
    std::array<float*, k_channels> out_channels{out[0].data(), out[1].data()};
    clap_audio_buffer_t input{in_channels.data(), nullptr, k_channels, 0, 0};
    clap_audio_buffer_t output{out_channels.data(), nullptr, k_channels, 0, 0};
    const InputEvents events;
    const OutputEvents edits;
    const clap_process_t process{static_cast<int64_t>(position_), k_block, nullptr, &input, &output, 1, 1,
                                 events.clap(), edits.clap()};
    // Advanced before the call, so steady_time counts every block, including the one that fails.
    position_ += k_block;
    if (plugin_.process(process) != clap_abi::process_error) return true;
    failed_ = true;
    return false;
}

}  // namespace host
