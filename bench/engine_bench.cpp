// The engine's cost at 48 kHz stereo. The "realtime" counter is seconds of
// audio processed per second of CPU time: 100 means the engine needs 1 % of
// one core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "vorel/core/engine.hpp"

namespace {

constexpr float k_rate = 48000.0f;
constexpr std::size_t k_block = 512;

// A bass tone with its first harmonics, one second long, looped.
std::vector<float> bass_tone(float fundamental_hz) {
    std::vector<float> x(static_cast<std::size_t>(k_rate));
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double phase = 2.0 * std::numbers::pi * fundamental_hz * static_cast<double>(i) / k_rate;
        double sum = 0.0;
        for (int k = 1; k <= 8; ++k) sum += std::sin(phase * k) / k;
        x[i] = static_cast<float>(0.3 * sum);
    }
    return x;
}

// Every one of the 64 bands shaped and below 0.45 of the rate for a low note.
vorel::Settings all_bands(vorel::Source source) {
    vorel::Settings s;
    s.source = source;
    s.pitch.note = 29;  // F1, 43.65 Hz: band 32.5 sits near 1.4 kHz
    s.harmonics = 32;
    s.gains.fill(-6.0f);
    s.between = -3.0f;
    return s;
}

vorel::Engine make_engine(const vorel::Settings& s) {
    vorel::Engine engine = vorel::Engine::create(k_rate, 2).value();
    static_cast<void>(engine.apply(s));
    return engine;
}

// Runs the engine over the looped tone; on_block may send notes before each block.
template <class OnBlock>
void run(benchmark::State& state, vorel::Engine& engine, const std::vector<float>& tone, OnBlock on_block) {
    std::size_t position = 0;
    std::size_t processed = 0;
    const auto block = [&] {
        on_block(engine);
        for (std::size_t i = 0; i < k_block; ++i) {
            const float x = tone[position];
            position = position + 1 == tone.size() ? 0 : position + 1;
            benchmark::DoNotOptimize(engine.process({x, x}));
        }
    };
    // Past the lookahead, so the note is followed and the bands are on.
    for (std::size_t i = 0; i < engine.latency() / k_block + 8; ++i) block();
    for (auto _ : state) {
        block();
        processed += k_block;
    }
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(processed) / k_rate, benchmark::Counter::kIsRate);
}

void FixedNoteAllBands(benchmark::State& state) {
    vorel::Engine engine = make_engine(all_bands(vorel::Source::Note));
    run(state, engine, bass_tone(43.65f), [](vorel::Engine&) {});
}

void DetectedNoteAllBands(benchmark::State& state) {
    vorel::Engine engine = make_engine(all_bands(vorel::Source::Audio));
    run(state, engine, bass_tone(43.65f), [](vorel::Engine&) {});
}

// Worst case for coefficients: legato MIDI notes that keep the bands gliding,
// so every band is recomputed on every 16th frame.
void GlidingMidiAllBands(benchmark::State& state) {
    vorel::Settings s = all_bands(vorel::Source::Midi);
    s.smooth = 100.0f;
    vorel::Engine engine = make_engine(s);
    bool high = false;
    engine.note_on(29);
    run(state, engine, bass_tone(43.65f), [&high](vorel::Engine& e) {
        e.note_on(high ? 29 : 31);
        high = !high;
    });
}

BENCHMARK(FixedNoteAllBands);
BENCHMARK(DetectedNoteAllBands);
BENCHMARK(GlidingMidiAllBands);

}  // namespace
