// The built plug-in's cost through its C ABI, as a DAW pays it: the whole
// process call (the framework's copy of the input, settings, note events, the
// engine, the meters and the snapshots for the editor), for the four loads of
// workload.hpp at 44100, 48000 and 96000 Hz, in blocks of 64 and 256 frames.
//
// Each case plays four instances side by side, interleaved so that they see
// the same machine load: the plug-in in its stereo and in its mono layout,
// and the engine on its own with each of the two channel counts and the same
// blocks. Counters, for stereo and then mono: "rt" seconds of audio per second
// of time, "ns" time per frame, "engine_ns" the engine's time per frame, and
// "vs_engine" the plug-in's time over the engine's; "mono_vs_stereo" is the
// mono plug-in's time over the stereo one's. The benchmark's own time is the
// stereo plug-in's.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clap_abi/clap.hpp"
#include "engine_player.hpp"
#include "framework/plugin_state.hpp"
#include "framework/state_stream.hpp"
#include "vorel/link/vorel_params.hpp"
#include "vorel/tools/event_lists.hpp"
#include "vorel/tools/host_context.hpp"
#include "vorel/tools/memory_streams.hpp"
#include "vorel/tools/plugin_file.hpp"

namespace {

using bench::Load;

// Frames timed together: reading the thread's clock is a system call.
constexpr std::size_t k_frames_per_timing = 4096;

[[noreturn]] void give_up(const std::string& why) {
    std::fprintf(stderr, "plugin_bench: %s\n", why.c_str());
    std::exit(1);
}

const tools::PluginFile& plugin_file() {
    static const std::unique_ptr<tools::PluginFile> file = [] {
        auto loaded = tools::PluginFile::load(VOREL_PLUGIN_PATH);
        if (!loaded) give_up(loaded.error());
        return std::move(loaded).value();
    }();
    return *file;
}

// The load's settings as the saved state a DAW would restore: the parameters
// and the drawn gains, written by the plug-in's own parameter set.
std::vector<uint8_t> state_for(Load load, const char* version) {
    const vorel::core::Settings settings = bench::settings_for(load);
    vorel::link::VorelParams params;
    for (std::size_t i = 0; i < vorel::core::k_param_count; ++i) {
        params.at(i).set_normalized(params.normalize(i, vorel::core::k_params[i].field.read(settings)));
    }
    params.gains_lock.write(settings.gains);
    const std::string document =
        framework::write_state_document(framework::capture_state(version, params.all(), params.fields()));
    tools::MemoryOutput blob;
    if (!framework::write_state_blob(*blob.clap(), document)) give_up("cannot write a state");
    return blob.bytes;
}

// The plug-in loaded through clap_entry and driven as a DAW drives it: the
// load's state restored, then activated and processing; each block's notes
// as events at its start, input and output in separate buffers.
class PluginPlayer {
public:
    PluginPlayer(float rate, Load load, unsigned channels, std::size_t block)
        : feed_(rate, load),
          block_(block),
          inputs_(channels, std::vector<float>(block)),
          outputs_(channels, std::vector<float>(block)) {
        const clap_plugin_factory_t& factory = plugin_file().factory();
        const clap_plugin_descriptor_t* descriptor = factory.get_plugin_descriptor(&factory, 0);
        plugin_ = factory.create_plugin(&factory, host_.clap(), descriptor->id);
        if (plugin_ == nullptr || !plugin_->init(plugin_)) give_up("cannot create the plug-in");
        select_layout(channels);
        const auto* state = extension<clap_plugin_state_t>(clap_abi::k_ext_state);
        tools::MemoryInput saved(state_for(load, descriptor->version));
        if (!state->load(plugin_, saved.clap())) give_up("the plug-in refuses the load's state");
        if (!plugin_->activate(plugin_, rate, 1, static_cast<uint32_t>(block))) give_up("cannot activate");
        host_.become_audio_thread();  // and stays the main thread: a player is one thread
        if (!plugin_->start_processing(plugin_)) give_up("cannot start processing");
        notes_[0].note_on(0, 29, 1.0);
        notes_[1].note_on(0, 31, 1.0);
        for (std::size_t c = 0; c < channels; ++c) {
            in_pointers_[c] = inputs_[c].data();
            out_pointers_[c] = outputs_[c].data();
        }
        // Past the lookahead and the gain glide, so that the bands are on and settled.
        for (std::size_t i = 0; i < static_cast<std::size_t>(rate) / block_; ++i) play_block();
    }

    ~PluginPlayer() {
        plugin_->stop_processing(plugin_);
        plugin_->deactivate(plugin_);
        plugin_->destroy(plugin_);
    }

    PluginPlayer(const PluginPlayer&) = delete;
    PluginPlayer& operator=(const PluginPlayer&) = delete;

    void play_block() {
        const auto note = feed_.note_before_block();
        const tools::InputEvents& events = !note ? no_events_ : notes_[*note == 29 ? 0 : 1];
        feed_.fill(inputs_[0].data(), inputs_.size() > 1 ? inputs_[1].data() : nullptr, block_);
        const auto channels = static_cast<uint32_t>(inputs_.size());
        const clap_audio_buffer_t input{in_pointers_.data(), nullptr, channels, 0, 0};
        clap_audio_buffer_t output{out_pointers_.data(), nullptr, channels, 0, 0};
        const clap_process_t process{
            -1, static_cast<uint32_t>(block_), nullptr, &input, &output, 1, 1, events.clap(), out_events_.clap()};
        if (plugin_->process(plugin_, &process) != clap_abi::process_continue) give_up("process failed");
        benchmark::DoNotOptimize(outputs_[0].data());
    }

private:
    template <class Extension>
    const Extension* extension(const char* id) const {
        const auto* found = static_cast<const Extension*>(plugin_->get_extension(plugin_, id));
        if (found == nullptr) give_up(std::string("no extension ") + id);
        return found;
    }

    // The audio layout whose main input has `channels` channels.
    void select_layout(unsigned channels) {
        const auto* configs = extension<clap_plugin_audio_ports_config_t>(clap_abi::k_ext_audio_ports_config);
        for (uint32_t i = 0; i < configs->count(plugin_); ++i) {
            clap_audio_ports_config_t config{};
            if (configs->get(plugin_, i, &config) && config.has_main_input &&
                config.main_input_channel_count == channels && configs->select(plugin_, config.id)) {
                return;
            }
        }
        give_up("no layout with " + std::to_string(channels) + " channels");
    }

    tools::HostContext host_{{"plugin_bench", "Ostrel", "1"}};
    const clap_plugin_t* plugin_ = nullptr;
    bench::Feed feed_;
    std::size_t block_;
    std::vector<std::vector<float>> inputs_, outputs_;
    std::array<float*, 2> in_pointers_{};
    std::array<float*, 2> out_pointers_{};
    tools::InputEvents no_events_;
    std::array<tools::InputEvents, 2> notes_;  // F1, G1
    tools::OutputEvents out_events_{tools::OutputEvents::Record::none};
};

// One player's time and frames.
template <class Player>
struct Timed {
    Player player;
    double seconds = 0.0;

    [[gnu::noinline]] void play(std::size_t blocks) {
        const double start = bench::thread_seconds();
        for (std::size_t i = 0; i < blocks; ++i) player.play_block();
        seconds += bench::thread_seconds() - start;
    }
};

void run(benchmark::State& state) {
    const auto load = static_cast<Load>(state.range(0));
    const auto rate = static_cast<float>(state.range(1));
    const auto block = static_cast<std::size_t>(state.range(2));
    Timed<PluginPlayer> stereo{{rate, load, 2, block}};
    Timed<PluginPlayer> mono{{rate, load, 1, block}};
    Timed<bench::EnginePlayer<vorel::core::Engine>> engine{{rate, load, 2, block}};
    Timed<bench::EnginePlayer<vorel::core::Engine>> mono_engine{{rate, load, 1, block}};
    const std::size_t blocks = k_frames_per_timing / block;
    std::size_t frames = 0;
    // Each player in turn comes first, so that none always finds the caches
    // as one particular other player left them.
    const std::array<std::function<void()>, 4> players = {[&] { stereo.play(blocks); }, [&] { mono.play(blocks); },
                                                          [&] { engine.play(blocks); },
                                                          [&] { mono_engine.play(blocks); }};
    std::size_t first = 0;
    for (auto _ : state) {
        const double before = stereo.seconds;
        for (std::size_t i = 0; i < players.size(); ++i) players[(first + i) % players.size()]();
        first = (first + 1) % players.size();
        state.SetIterationTime(stereo.seconds - before);
        frames += blocks * block;
    }
    const double audio_seconds = static_cast<double>(frames) / rate;
    const auto ns = [&](double seconds) { return seconds * 1e9 / static_cast<double>(frames); };
    state.counters["rt"] = audio_seconds / stereo.seconds;
    state.counters["ns"] = ns(stereo.seconds);
    state.counters["engine_ns"] = ns(engine.seconds);
    state.counters["vs_engine"] = stereo.seconds / engine.seconds;
    state.counters["mono_rt"] = audio_seconds / mono.seconds;
    state.counters["mono_ns"] = ns(mono.seconds);
    state.counters["mono_engine_ns"] = ns(mono_engine.seconds);
    state.counters["mono_vs_engine"] = mono.seconds / mono_engine.seconds;
    state.counters["mono_vs_stereo"] = mono.seconds / stereo.seconds;
}

void arguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"load", "rate", "block"});
    for (const Load load : bench::k_loads) {
        for (const int rate : bench::k_rates) {
            for (const int block : {64, 256}) b->Args({static_cast<int>(load), rate, block});
        }
    }
    b->UseManualTime();
}

BENCHMARK(run)->Name("Process")->Apply(arguments);

}  // namespace
