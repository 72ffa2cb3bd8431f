// The engine's cost, stereo, at 44100, 48000 and 96000 Hz, for four loads:
// idle (no note), a fixed note with all 64 bands shaped, a low note followed
// from the audio with all 64 bands shaped (detections and both meters
// working), and legato MIDI notes that keep the bands gliding. Each load runs
// through the block engine and, interleaved block by block, through the
// reference per-frame engine. Counters: "realtime" is seconds of audio per
// second of time (100 means 1 % of one core), "ns_per_frame" the time per
// stereo frame, the same for the reference, and "speedup" the reference
// engine's time over the block engine's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <ctime>
#include <numbers>
#include <type_traits>
#include <vector>

#include "reference/engine.hpp"
#include "vorel/core/engine.hpp"

namespace {

constexpr std::size_t k_block = 256;
// Blocks timed together: reading the thread's clock is a system call, which
// on a virtual machine costs as much as a whole idle block.
constexpr std::size_t k_blocks_per_timing = 16;

enum class Load { Idle, FixedNote, FollowedNote, Gliding };

// A bass tone with its first eight harmonics, one second long, looped.
std::vector<float> bass_tone(float rate, float fundamental_hz, float amplitude) {
    std::vector<float> x(static_cast<std::size_t>(rate));
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double phase = 2.0 * std::numbers::pi * fundamental_hz * static_cast<double>(i) / rate;
        double sum = 0.0;
        for (int k = 1; k <= 8; ++k) sum += std::sin(phase * k) / k;
        x[i] = static_cast<float>(amplitude * sum);
    }
    return x;
}

vorel::Settings settings_for(Load load) {
    vorel::Settings s;
    if (load == Load::Idle) return s;  // the defaults: a flat shape, audio source
    s.source = load == Load::FixedNote ? vorel::Source::Note
               : load == Load::Gliding ? vorel::Source::Midi
                                       : vorel::Source::Audio;
    s.pitch.note = 29;  // F1, 43.65 Hz: band 32.5 sits near 1.4 kHz
    s.harmonics = 32;
    s.gains.fill(-6.0f);
    s.between = -3.0f;
    s.smooth = 100.0f;
    return s;
}

// Idle hears the tone 20 dB under the gate: no note starts.
float amplitude_for(Load load) { return load == Load::Idle ? 0.003f : 0.3f; }

// Drives either engine one block at a time: notes first, then the frames.
template <class Engine>
class Player {
public:
    Player(float rate, Load load)
        : engine_(Engine::create(rate, 2).value()),
          load_(load),
          tone_(bass_tone(rate, 43.65f, amplitude_for(load))),
          left_(k_block),
          right_(k_block) {
        static_cast<void>(engine_.apply(settings_for(load)));
        engine_.reset();
        // Past the lookahead and the gain glide, so that the bands are on and settled.
        for (std::size_t i = 0; i < static_cast<std::size_t>(rate) / k_block; ++i) block();
    }

    void block() {
        if (load_ == Load::Gliding && blocks_++ % 8 == 0) {
            engine_.note_on(high_ ? 29 : 31);  // legato: the other note stays held
            high_ = !high_;
        }
        for (std::size_t i = 0; i < k_block; ++i) {
            left_[i] = tone_[position_];
            right_[i] = 0.5f * tone_[position_];
            position_ = position_ + 1 == tone_.size() ? 0 : position_ + 1;
        }
        if constexpr (std::is_same_v<Engine, vorel::Engine>) {
            engine_.process({left_.data(), right_.data(), left_.data(), right_.data()}, k_block);
        } else {
            for (std::size_t i = 0; i < k_block; ++i) {
                const dsp::Frame y = engine_.process({left_[i], right_[i]});
                left_[i] = y.left;
                right_[i] = y.right;
            }
        }
        benchmark::DoNotOptimize(left_.data());
        benchmark::DoNotOptimize(right_.data());
    }

private:
    Engine engine_;
    Load load_;
    std::vector<float> tone_;
    std::vector<float> left_, right_;
    std::size_t position_ = 0;
    std::size_t blocks_ = 0;
    bool high_ = false;
};

// The processor time of this thread, which other programs on a busy machine
// do not add to.
double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Times runs of blocks of the block engine as the benchmark's iterations and,
// after each, as many blocks of the reference engine on the same input, so
// that both see the same machine load and the speed-up is measured side by side.
void run(benchmark::State& state) {
    const auto load = static_cast<Load>(state.range(0));
    const auto rate = static_cast<float>(state.range(1));
    Player<vorel::Engine> engine(rate, load);
    Player<vorel::reference::Engine> reference(rate, load);
    double seconds = 0.0;
    double reference_seconds = 0.0;
    std::size_t frames = 0;
    for (auto _ : state) {
        const double start = thread_seconds();
        for (std::size_t i = 0; i < k_blocks_per_timing; ++i) engine.block();
        const double took = thread_seconds() - start;
        state.SetIterationTime(took);
        seconds += took;
        frames += k_blocks_per_timing * k_block;
        const double reference_start = thread_seconds();
        for (std::size_t i = 0; i < k_blocks_per_timing; ++i) reference.block();
        reference_seconds += thread_seconds() - reference_start;
    }
    const auto per_frame = [&](double s) { return s * 1e9 / static_cast<double>(frames); };
    state.counters["realtime"] = static_cast<double>(frames) / rate / seconds;
    state.counters["ns_per_frame"] = per_frame(seconds);
    state.counters["reference_realtime"] = static_cast<double>(frames) / rate / reference_seconds;
    state.counters["reference_ns_per_frame"] = per_frame(reference_seconds);
    state.counters["speedup"] = reference_seconds / seconds;
}

void arguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"load", "rate"});
    for (const Load load : {Load::Idle, Load::FixedNote, Load::FollowedNote, Load::Gliding}) {
        for (const int rate : {44100, 48000, 96000}) b->Args({static_cast<int>(load), rate});
    }
    b->UseManualTime();
}

BENCHMARK(run)->Name("Engine")->Apply(arguments);

}  // namespace
