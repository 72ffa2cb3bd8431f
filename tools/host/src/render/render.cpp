/*
 * Runs a RenderRequest through a plug-in and gathers its audio and note output. AudioPass owns the
 * per-block buffers and event lists and runs on a separate audio thread. It walks from frame 0 to
 * the end in blocks sized by BlockSizes: it fills the inputs, queues the events due in the block,
 * calls process, then copies out the audio and the notes sent. Meanwhile render's main thread
 * wakes every 20 ms to serve the plug-in's main-thread requests and to update Progress from the
 * atomic frame counter. The result is taken from the pass only after the audio thread has been
 * joined.
 */
#include "render/render.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include "render/progress.hpp"
#include "vorel/tools/event_lists.hpp"

namespace host {
namespace {

// The velocity of the notes of --note-on.
constexpr double k_note_on_velocity = 1.0;

constexpr auto k_main_thread_poll = std::chrono::milliseconds(20);

// The sizes of the blocks a render hands to process: all the same, or a
// repeatable pseudo-random sequence between 1 and the maximum, as hosts with
// irregular buffers (loops, automation splits) deliver them.
class BlockSizes {
public:
    BlockSizes(uint32_t max_frames, bool vary) : max_(max_frames), vary_(vary) {}

    // One 32-bit xorshift step; the modulo keeps varied sizes in 1..max.
    uint32_t next() {
        if (!vary_) return max_;
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return 1 + state_ % max_;
    }

private:
    uint32_t max_;
    bool vary_;
    uint32_t state_ = 0x2545F491u;  // fixed seed: the same sequence on every run and system
};

// Deinterleaved channel buffers of one block, as process sees them.
class BlockBuffers {
public:
    // Each channel owns max_frames floats, and pointers_ lists them for the CLAP buffer. Copying
    // is deleted and the vectors are never resized, so these pointers stay valid for the object's
    // life.
    BlockBuffers(uint32_t channels, uint32_t max_frames)
        : storage_(channels, std::vector<float>(max_frames)), pointers_(channels) {
        for (uint32_t c = 0; c < channels; ++c) pointers_[c] = storage_[c].data();
        // Only 32-bit float channels are given, with no 64-bit data, and latency and constant mask
        // are zero.
        buffer_ = {pointers_.data(), nullptr, channels, 0, 0};
    }
    BlockBuffers(const BlockBuffers&) = delete;
    BlockBuffers& operator=(const BlockBuffers&) = delete;

    float& at(uint32_t channel, uint32_t frame) { return storage_[channel][frame]; }
    clap_audio_buffer_t* clap() { return &buffer_; }

private:
    std::vector<std::vector<float>> storage_;
    std::vector<float*> pointers_;
    clap_audio_buffer_t buffer_{};
};

// The audio thread's side of a render: every block from the first frame to the last.
class AudioPass {
public:
    AudioPass(Plugin& plugin, const RenderRequest& request, uint32_t latency)
        : plugin_(plugin),
          request_(request),
          latency_(latency),
          input_frames_(request.input.size() / request.input_channels),
          total_frames_(input_frames_ + (request.trim_latency ? latency : 0)),
          inputs_(request.input_channels, request.max_block),
          sidechain_(request.input_channels, request.max_block),
          outputs_(request.output_channels, request.max_block) {
        output_.reserve(input_frames_ * request.output_channels);
        // The port array holds copies of the two buffer descriptors. They still point into the
        // same storage, so later writes through at() reach the plug-in.
        input_ports_ = {*inputs_.clap(), *sidechain_.clap()};
    }

    uint64_t total_frames() const { return total_frames_; }
    uint64_t frames_done() const { return frames_done_.load(std::memory_order_relaxed); }

    tools::Status run() {
        // If starting fails, stop_processing is not called. Once processing has started it is
        // always stopped, even after a failing block.
        const tools::Status started = plugin_.start_processing();
        if (!started) return started;
        const auto start = std::chrono::steady_clock::now();
        tools::Status result = process_all();
        seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        plugin_.stop_processing();
        return result;
    }

    Rendered take_result() { return {std::move(output_), std::move(notes_sent_), latency_, frames_done(), seconds_}; }

private:
    tools::Status process_all() {
        BlockSizes sizes(request_.max_block, request_.vary_blocks);
        uint64_t position = 0;
        while (position < total_frames_) {
            // The last block is cut to the frames left, so varied sizes never run past
            // total_frames_.
            const auto frames = static_cast<uint32_t>(std::min<uint64_t>(sizes.next(), total_frames_ - position));
            const tools::Status block = process_block(position, frames);
            if (!block) return block;
            position += frames;
            // A relaxed store is enough, because the main thread reads this value only for the
            // progress display.
            frames_done_.store(position, std::memory_order_relaxed);
        }
        return tools::Done{};
    }

    tools::Status process_block(uint64_t position, uint32_t frames) {
        fill_inputs(inputs_, request_.input, position, frames);
        // An empty sidechain passes a single input port, so the plug-in sees only the main input.
        const uint32_t input_count = request_.sidechain.empty() ? 1 : 2;
        if (input_count == 2) fill_inputs(sidechain_, request_.sidechain, position, frames);
        queue_events(position, frames);
        // No transport is given, and the steady time is the block's first frame, counted from the
        // start of the render.
        const clap_process_t process{static_cast<int64_t>(position),
                                     frames,
                                     nullptr,
                                     input_ports_.data(),
                                     outputs_.clap(),
                                     input_count,
                                     1,
                                     events_.clap(),
                                     output_events_.clap()};
        if (plugin_.process(process) == clap_abi::process_error) {
            return tools::fail("the plug-in reported an error processing frame " + std::to_string(position));
        }
        collect_outputs(position, frames);
        collect_notes(position);
        return tools::Done{};
    }

    // A file's frames, then silence for the frames run to flush the latency.
    void fill_inputs(BlockBuffers& buffers, const std::vector<float>& samples, uint64_t position, uint32_t frames) {
        const uint32_t channels = request_.input_channels;
        const uint64_t file_frames = samples.size() / channels;
        for (uint32_t i = 0; i < frames; ++i) {
            const uint64_t frame = position + i;
            for (uint32_t c = 0; c < channels; ++c) {
                buffers.at(c, i) = frame < file_frames ? samples[frame * channels + c] : 0.0f;
            }
        }
    }

    void collect_notes(uint64_t position) {
        for (const tools::OutputEvent& event : output_events_.events) {
            const bool on = event.type == clap_abi::event_note_on;
            // Only note-ons and note-offs with a non-negative key are kept. Their frames are
            // offsets from the first processed frame and are not adjusted for trimmed latency.
            if ((on || event.type == clap_abi::event_note_off) && event.key >= 0) {
                notes_sent_.push_back({position + event.time, static_cast<uint8_t>(event.key), on});
            }
        }
        output_events_.events.clear();
    }

    // The block's parameter values and notes, in time order; at one time the values come first.
    void queue_events(uint64_t position, uint32_t frames) {
        events_.clear();
        const std::vector<TimedParamValue>& values = request_.param_values;
        // The cursors persist across blocks and only move forward, so each entry is queued once,
        // in the block that holds its frame, as long as the lists are in frame order.
        while (next_value_ < values.size() && values[next_value_].frame < position + frames) {
            const TimedParamValue& value = values[next_value_++];
            events_.param_value(static_cast<uint32_t>(value.frame - position), value.param, value.value);
        }
        const std::vector<NoteEvent>& notes = request_.notes;
        while (next_note_ < notes.size() && notes[next_note_].frame < position + frames) {
            const NoteEvent& note = notes[next_note_++];
            const auto time = static_cast<uint32_t>(note.frame - position);
            if (note.on) {
                events_.note_on(time, note.key, k_note_on_velocity);
            } else {
                events_.note_off(time, note.key);
            }
        }
        events_.sort_by_time();
    }

    void collect_outputs(uint64_t position, uint32_t frames) {
        const uint64_t skip = request_.trim_latency ? latency_ : 0;
        for (uint32_t i = 0; i < frames; ++i) {
            // Frames before the latency are dropped only when trimming; otherwise skip is 0.
            if (position + i < skip) continue;
            for (uint32_t c = 0; c < request_.output_channels; ++c) output_.push_back(outputs_.at(c, i));
        }
    }

    Plugin& plugin_;
    const RenderRequest& request_;
    uint32_t latency_;
    uint64_t input_frames_;
    uint64_t total_frames_;
    BlockBuffers inputs_;
    BlockBuffers sidechain_;
    BlockBuffers outputs_;
    std::array<clap_audio_buffer_t, 2> input_ports_{};  // the main input, then the sidechain
    tools::InputEvents events_;
    tools::OutputEvents output_events_;
    std::vector<NoteEvent> notes_sent_;
    std::size_t next_note_ = 0;
    std::size_t next_value_ = 0;
    std::vector<float> output_;
    std::atomic<uint64_t> frames_done_{0};
    double seconds_ = 0.0;
};

}  // namespace

tools::Outcome<Rendered> render(Plugin& plugin, tools::HostContext& host, const RenderRequest& request) {
    AudioPass pass(plugin, request, plugin.latency());
    Progress progress(pass.total_frames(), request.sample_rate);

    std::mutex mutex;
    std::condition_variable finished_signal;
    bool finished = false;
    std::optional<tools::Status> result;
    // The audio thread marks itself in the host context for thread checks, runs the pass, and
    // publishes its status under the mutex before it signals.
    std::thread audio([&] {
        host.become_audio_thread();
        tools::Status status = pass.run();
        host.leave_audio_thread();
        const std::lock_guard lock(mutex);
        result = std::move(status);
        finished = true;
        finished_signal.notify_one();
    });
    {
        std::unique_lock lock(mutex);
        // wait_for returns false on each 20 ms timeout while the pass is unfinished. The lock is
        // released while serving so that the audio thread can post its result.
        while (!finished_signal.wait_for(lock, k_main_thread_poll, [&] { return finished; })) {
            lock.unlock();
            plugin.serve_main_thread();
            progress.show(pass.frames_done());
            lock.lock();
        }
    }
    audio.join();
    progress.finish();
    // One more service after the join picks up requests the plug-in made during the final blocks.
    plugin.serve_main_thread();
    // result is always set by this point, because finished is only set together with it.
    if (!*result) return result->failure();
    return pass.take_result();
}

}  // namespace host
