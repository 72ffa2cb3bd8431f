// The engine's cost, stereo, at 44100, 48000 and 96000 Hz, for the four loads
// of workload.hpp: idle, a fixed note, a note followed from the audio and
// gliding MIDI notes, the last three with all 64 bands shaped. Each load runs
// through the block engine and, interleaved block by block, through the
// reference per-frame engine. Counters: "realtime" is seconds of audio per
// second of time (100 means 1 % of one core), "ns_per_frame" the time per
// stereo frame, the same for the reference, and "speedup" the reference
// engine's time over the block engine's.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "engine_player.hpp"

namespace {

using bench::Load;

constexpr std::size_t k_block = 256;
// Blocks timed together: reading the thread's clock is a system call, which
// on a virtual machine costs as much as a whole idle block.
constexpr std::size_t k_blocks_per_timing = 16;

// Times runs of blocks of the block engine as the benchmark's iterations and,
// after each, as many blocks of the reference engine on the same input, so
// that both see the same machine load and the speed-up is measured side by side.
void run(benchmark::State& state) {
    const auto load = static_cast<Load>(state.range(0));
    const auto rate = static_cast<float>(state.range(1));
    bench::EnginePlayer<vorel::core::Engine> engine(rate, load, 2, k_block);
    bench::EnginePlayer<vorel::reference::Engine> reference(rate, load, 2, k_block);
    double seconds = 0.0;
    double reference_seconds = 0.0;
    std::size_t frames = 0;
    for (auto _ : state) {
        const double start = bench::thread_seconds();
        for (std::size_t i = 0; i < k_blocks_per_timing; ++i) engine.play_block();
        const double took = bench::thread_seconds() - start;
        state.SetIterationTime(took);
        seconds += took;
        frames += k_blocks_per_timing * k_block;
        const double reference_start = bench::thread_seconds();
        for (std::size_t i = 0; i < k_blocks_per_timing; ++i) reference.play_block();
        reference_seconds += bench::thread_seconds() - reference_start;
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
    for (const Load load : bench::k_loads) {
        for (const int rate : bench::k_rates) b->Args({static_cast<int>(load), rate});
    }
    b->UseManualTime();
}

BENCHMARK(run)->Name("Engine")->Apply(arguments);

}  // namespace
