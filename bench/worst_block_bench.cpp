// The worst block: how long the built plug-in's process takes for single
// 64-frame blocks at 48 kHz, through the C ABI, with the audio thread paced
// as a real one (each block due 64 / 48000 s after the last), over a minute
// of audio. Once with the main thread idle, once with it busy as a DAW's can
// be: loading and saving states, reading every parameter's value and text,
// and re-activating every few seconds. Reported as fractions of the block's
// real-time budget: the longest block, and the 99.99th percentile.
//
// The plug-in is the one built beside this benchmark, or the file named by
// the environment variable VOREL_BENCH_PLUGIN (to compare builds).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "clap_abi/clap.hpp"
#include "vorel/tools/host_context.hpp"
#include "vorel/tools/memory_streams.hpp"
#include "vorel/tools/plugin_file.hpp"

namespace {

constexpr double k_rate = 48000.0;
constexpr uint32_t k_block = 64;
constexpr double k_budget_ns = 1e9 * k_block / k_rate;
constexpr double k_reactivate_every_s = 5.0;

std::string plugin_path() {
    const char* chosen = std::getenv("VOREL_BENCH_PLUGIN");
    return chosen != nullptr && *chosen != '\0' ? chosen : VOREL_PLUGIN_PATH;
}

timespec plus_ns(timespec t, long ns) {
    t.tv_nsec += ns;
    while (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        ++t.tv_sec;
    }
    return t;
}

bool before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// One plug-in instance, created, initialised and activated on this thread.
class Instance {
public:
    explicit Instance(const tools::PluginFile& file) {
        const clap_plugin_descriptor_t* descriptor = file.factory().get_plugin_descriptor(&file.factory(), 0);
        plugin_ = file.factory().create_plugin(&file.factory(), host_.clap(), descriptor->id);
        plugin_->init(plugin_);
        params_ = static_cast<const clap_plugin_params_t*>(plugin_->get_extension(plugin_, "clap.params"));
        state_ = static_cast<const clap_plugin_state_t*>(plugin_->get_extension(plugin_, "clap.state"));
        activate();
    }
    ~Instance() {
        plugin_->deactivate(plugin_);
        plugin_->destroy(plugin_);
    }

    const clap_plugin_t* clap() const { return plugin_; }
    tools::HostContext& host() { return host_; }
    void activate() { plugin_->activate(plugin_, k_rate, 1, k_block); }
    void deactivate() { plugin_->deactivate(plugin_); }

    std::vector<uint8_t> save() const {
        tools::MemoryOutput out;
        state_->save(plugin_, out.clap());
        return out.bytes;
    }
    void load(const std::vector<uint8_t>& bytes) const {
        tools::MemoryInput in(bytes);
        state_->load(plugin_, in.clap());
    }
    // Every parameter's value and its text, as a host's parameter list shows them.
    void read_values() const {
        for (uint32_t i = 0; i < params_->count(plugin_); ++i) {
            clap_param_info_t info{};
            double value = 0.0;
            char text[256];
            if (params_->get_info(plugin_, i, &info) && params_->get_value(plugin_, info.id, &value)) {
                params_->value_to_text(plugin_, info.id, value, text, sizeof text);
            }
        }
    }

private:
    tools::HostContext host_{{"worst block benchmark", "vorel", "1.0"}};
    const clap_plugin_t* plugin_ = nullptr;
    const clap_plugin_params_t* params_ = nullptr;
    const clap_plugin_state_t* state_ = nullptr;
};

// `saved` with the tilt set to `tilt` dB/oct: a second state to load in turn.
std::vector<uint8_t> with_tilt(const std::vector<uint8_t>& saved, int tilt) {
    std::string document(saved.begin() + 8, saved.end());
    const std::string key = R"("tilt":{"f32":)";
    const std::size_t at = document.find(key);
    if (at == std::string::npos) return saved;
    const std::size_t end = document.find('}', at);
    document.replace(at + key.size(), end - at - key.size(), std::to_string(tilt) + ".0");
    std::vector<uint8_t> blob(8);
    uint64_t size = document.size();
    for (int i = 0; i < 8; ++i) blob[i] = static_cast<uint8_t>(size >> (8 * i));
    blob.insert(blob.end(), document.begin(), document.end());
    return blob;
}

void WorstBlock(benchmark::State& state) {
    const double seconds = static_cast<double>(state.range(0));
    const bool busy = state.range(1) != 0;
    auto file = tools::PluginFile::load(plugin_path());
    if (!file) {
        state.SkipWithError("cannot load the plug-in");
        return;
    }
    Instance instance(**file);
    const std::vector<uint8_t> saved = instance.save();
    const std::vector<std::vector<uint8_t>> states = {saved, with_tilt(saved, -6), with_tilt(saved, 9)};

    const auto blocks = static_cast<std::size_t>(seconds * k_rate / k_block);
    std::vector<double> took(blocks);
    std::atomic<bool> done{false};
    std::atomic<bool> pause{false};
    std::atomic<bool> paused{false};

    for (auto _ : state) {
        std::thread audio([&] {
            const clap_plugin_t* plugin = instance.clap();
            instance.host().become_audio_thread();
            plugin->start_processing(plugin);
            std::vector<float> in_left(k_block), in_right(k_block), out_left(k_block), out_right(k_block);
            float* inputs[] = {in_left.data(), in_right.data()};
            float* outputs[] = {out_left.data(), out_right.data()};
            const clap_audio_buffer_t in{inputs, nullptr, 2, 0, 0};
            clap_audio_buffer_t out{outputs, nullptr, 2, 0, 0};
            const clap_process_t process{-1, k_block, nullptr, &in, &out, 1, 1, nullptr, nullptr};
            timespec due{};
            clock_gettime(CLOCK_MONOTONIC, &due);
            uint64_t frame = 0;
            for (std::size_t b = 0; b < blocks; ++b) {
                if (pause) {
                    plugin->stop_processing(plugin);
                    paused = true;
                    while (paused) std::this_thread::yield();
                    plugin->start_processing(plugin);
                    clock_gettime(CLOCK_MONOTONIC, &due);
                }
                for (uint32_t i = 0; i < k_block; ++i, ++frame) {
                    // A low E with some harmonics, so the tracker and all 64 bands work.
                    const float t = static_cast<float>(frame % 48000) / static_cast<float>(k_rate);
                    in_left[i] = in_right[i] =
                        0.3f * std::sin(6.2831853f * 41.2f * t) + 0.1f * std::sin(6.2831853f * 123.6f * t);
                }
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
                const auto start = std::chrono::steady_clock::now();
                plugin->process(plugin, &process);
                took[b] = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
                due = plus_ns(due, static_cast<long>(k_budget_ns));
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                if (before(due, now)) due = now;  // late: carry on from now, without a burst
            }
            plugin->stop_processing(plugin);
            instance.host().leave_audio_thread();
            done = true;
        });
        auto next_reactivation = std::chrono::steady_clock::now() + std::chrono::duration<double>(k_reactivate_every_s);
        for (std::size_t i = 0; !done; ++i) {
            if (!busy) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            instance.load(states[i % states.size()]);
            benchmark::DoNotOptimize(instance.save());
            instance.read_values();
            if (std::chrono::steady_clock::now() >= next_reactivation) {
                pause = true;
                while (!paused && !done) std::this_thread::yield();
                if (paused) {
                    instance.deactivate();
                    instance.activate();
                }
                pause = false;
                paused = false;
                next_reactivation += std::chrono::duration<double>(k_reactivate_every_s);
            }
        }
        audio.join();
    }

    std::vector<double> sorted = took;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t p9999 = std::min(sorted.size() - 1, static_cast<std::size_t>(0.9999 * sorted.size()));
    state.counters["blocks"] = static_cast<double>(sorted.size());
    state.counters["worst/budget"] = sorted.back() / k_budget_ns;
    state.counters["p99.99/budget"] = sorted[p9999] / k_budget_ns;
    state.counters["median/budget"] = sorted[sorted.size() / 2] / k_budget_ns;
    state.counters["over_budget"] =
        static_cast<double>(std::count_if(sorted.begin(), sorted.end(), [](double ns) { return ns > k_budget_ns; }));
}

// Arguments: seconds of audio, main thread busy (1) or idle (0).
BENCHMARK(WorstBlock)
    ->ArgNames({"seconds", "busy"})
    ->Args({60, 0})
    ->Args({60, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
