// The engine's cost, stereo, at 44100, 48000 and 96000 Hz, for four loads:
// idle (no note), a fixed note with all 64 bands shaped, a low note followed
// from the audio with all 64 bands shaped (detections and both meters
// working), and legato MIDI notes that keep the bands gliding. Each load runs
// through the block engine and through the reference per-frame engine in the
// same run. Counters: "realtime" is seconds of audio per second of time
// (100 means 1 % of one core), "ns_per_frame" the time per stereo frame, and
// "speedup" the reference engine's time per frame over the block engine's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

#include "reference/engine.hpp"
#include "vorel/core/engine.hpp"

namespace {

constexpr std::size_t k_block = 256;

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
    s.source = load == Load::FixedNote ? vorel::Source::Note : load == Load::Gliding ? vorel::Source::Midi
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
        : engine_(Engine::create(rate, 2).value()), load_(load), tone_(bass_tone(rate, 43.65f, amplitude_for(load))),
          left_(k_block), right_(k_block) {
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

// Nanoseconds per frame of the reference engine, by load and rate, from
// earlier in this run.
std::map<std::pair<int, int>, double>& reference_times() {
    static std::map<std::pair<int, int>, double> times;
    return times;
}

template <class Engine>
void run(benchmark::State& state) {
    const auto load = static_cast<Load>(state.range(0));
    const auto rate = static_cast<float>(state.range(1));
    Player<Engine> player(rate, load);
    double seconds = 0.0;
    std::size_t frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        player.block();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        seconds += took.count();
        frames += k_block;
    }
    const double ns_per_frame = seconds * 1e9 / static_cast<double>(frames);
    state.counters["realtime"] = static_cast<double>(frames) / rate / seconds;
    state.counters["ns_per_frame"] = ns_per_frame;
    const std::pair key{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    if constexpr (std::is_same_v<Engine, vorel::Engine>) {
        const auto found = reference_times().find(key);
        if (found != reference_times().end()) state.counters["speedup"] = found->second / ns_per_frame;
    } else {
        reference_times()[key] = ns_per_frame;
    }
}

void arguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"load", "rate"});
    for (const Load load : {Load::Idle, Load::FixedNote, Load::FollowedNote, Load::Gliding}) {
        for (const int rate : {44100, 48000, 96000}) b->Args({static_cast<int>(load), rate});
    }
    b->UseManualTime();
}

// The reference first, so that each block engine result can name its speed-up.
BENCHMARK_TEMPLATE(run, vorel::reference::Engine)->Name("Reference")->Apply(arguments);
BENCHMARK_TEMPLATE(run, vorel::Engine)->Name("Block")->Apply(arguments);

}  // namespace
