// The plug-in through its C entry, as a host with random habits drives it:
// the input is a script of activations at random rates and block limits,
// blocks of random sizes with random events (parameter values and
// modulation of any double, notes with any key and channel, MIDI bytes,
// transport changes) and random samples (NaN and infinities among them),
// flushes, resets, state loads of random bytes and saves. Every output sample
// must be finite, and every saved state must load into a second instance and
// save back to the same bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "test_host.hpp"
#include "vorel/tools/memory_streams.hpp"

extern "C" const clap_plugin_entry_t clap_entry;

namespace {

using test_host::Channels;
using tools::InputEvents;
using tools::OutputEvents;

constexpr uint32_t k_largest_block = 4096;
constexpr double k_rates[] = {8000, 22050, 44100, 48000, 96000, 192000, 7999, 768001, 0, -1, NAN};

const clap_plugin_factory_t& factory() {
    static const bool initialized = clap_entry.init("");
    (void)initialized;
    return *static_cast<const clap_plugin_factory_t*>(clap_entry.get_factory(clap_abi::k_plugin_factory_id));
}

const char* plugin_id() { return factory().get_plugin_descriptor(&factory(), 0)->id; }

std::vector<clap_id> param_ids(const test_host::TestPlugin& plugin) {
    const auto* params = plugin.extension<clap_plugin_params_t>(clap_abi::k_ext_params);
    std::vector<clap_id> ids;
    for (uint32_t i = 0; i < params->count(plugin.clap()); ++i) {
        clap_param_info_t info{};
        params->get_info(plugin.clap(), i, &info);
        ids.push_back(info.id);
    }
    return ids;
}

void add_events(FuzzedDataProvider& in, InputEvents& events, const std::vector<clap_id>& ids, uint32_t frames) {
    const auto count = in.ConsumeIntegralInRange<uint32_t>(0, 80);
    uint32_t time = 0;
    for (uint32_t n = 0; n < count && in.remaining_bytes() > 0; ++n) {
        time = std::min(frames - 1, time + in.ConsumeIntegralInRange<uint32_t>(0, frames / 4 + 1));
        const auto key = in.ConsumeIntegralInRange<int16_t>(-2, 130);
        switch (in.ConsumeIntegralInRange<int>(0, 7)) {
            case 0:
                events.param_value(time, ids[in.ConsumeIntegralInRange<std::size_t>(0, ids.size() - 1)],
                                   in.ConsumeFloatingPoint<double>());
                break;
            case 1:
                events.param_mod(time, ids[in.ConsumeIntegralInRange<std::size_t>(0, ids.size() - 1)],
                                 in.ConsumeFloatingPoint<double>());
                break;
            case 2: events.note_on(time, key, in.ConsumeFloatingPoint<double>()); break;
            case 3: events.note_off(time, key); break;
            case 4: events.choke(time, key); break;
            case 5:
            case 6: {
                const auto status = in.ConsumeIntegral<uint8_t>();
                const auto data1 = in.ConsumeIntegral<uint8_t>();
                events.midi(time, status, data1, in.ConsumeIntegral<uint8_t>());
                break;
            }
            default: events.transport(time);
        }
    }
}

// Samples up to 12 dB over full scale from the input bytes, some of them
// NaN or infinite, or a tone.
void fill(FuzzedDataProvider& in, Channels& audio, uint32_t frames) {
    const bool raw = in.ConsumeBool();
    const float level = in.ConsumeFloatingPointInRange<float>(0.0f, 1.0f);
    for (auto& channel : audio) {
        channel.assign(frames, 0.0f);
        for (uint32_t i = 0; i < frames; ++i) {
            if (!raw || in.remaining_bytes() == 0) {
                channel[i] = level * std::sin(0.01f * static_cast<float>(i));
                continue;
            }
            switch (const uint8_t byte = in.ConsumeIntegral<uint8_t>()) {
                case 255: channel[i] = NAN; break;
                case 254: channel[i] = INFINITY; break;
                case 253: channel[i] = -INFINITY; break;
                default: channel[i] = (static_cast<float>(byte) - 126.0f) / 32.0f;
            }
        }
    }
}

void check_round_trip(const std::vector<uint8_t>& saved) {
    test_host::TestHost host;
    test_host::TestPlugin other(factory(), host, plugin_id());
    if (!other.load(saved) || other.save() != saved) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    test_host::TestHost host;
    test_host::TestPlugin plugin(factory(), host, plugin_id());
    if (!plugin.created()) std::abort();
    const std::vector<clap_id> ids = param_ids(plugin);
    const auto* configs = plugin.extension<clap_plugin_audio_ports_config_t>(clap_abi::k_ext_audio_ports_config);
    uint32_t channels = 2;
    uint32_t max_frames = 0;  // 0: not active
    bool processing = false;

    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange<int>(0, 7)) {
            case 0: {  // a DAW's audio settings change: stop, deactivate, maybe re-layout, activate, start
                plugin.deactivate();
                processing = false;
                max_frames = 0;
                if (in.ConsumeBool()) {
                    const clap_id config = in.ConsumeIntegralInRange<clap_id>(0, 2);
                    if (configs->select(plugin.clap(), config)) channels = config == 1 ? 1 : 2;
                }
                const double rate = in.PickValueInArray(k_rates);
                const uint32_t limit = in.ConsumeIntegralInRange<uint32_t>(1, k_largest_block);
                if (plugin.activate(rate, limit)) {
                    max_frames = limit;
                    processing = plugin.start_processing();
                }
                break;
            }
            case 1:
            case 2: {
                if (!processing) break;
                const uint32_t frames = in.ConsumeIntegralInRange<uint32_t>(0, max_frames);
                InputEvents events;
                if (frames > 0) add_events(in, events, ids, frames);
                Channels audio(channels);
                fill(in, audio, frames);
                OutputEvents out;
                plugin.process(audio, frames, &events, &out, in.ConsumeBool());
                // A non-finite input sample enters as silence: the output is always finite.
                for (const auto& channel : audio) {
                    for (float v : channel) {
                        if (!std::isfinite(v)) std::abort();
                    }
                }
                break;
            }
            case 3: {
                InputEvents events;
                add_events(in, events, ids, 1);
                OutputEvents out;
                plugin.flush(&events, &out);
                break;
            }
            case 4:
                if (processing) plugin.reset();
                break;
            case 5: {
                const auto bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 4096));
                (void)plugin.load(bytes);
                break;
            }
            case 6: check_round_trip(plugin.save()); break;
            default: {
                const clap_id id = ids[in.ConsumeIntegralInRange<std::size_t>(0, ids.size() - 1)];
                (void)plugin.text(id, in.ConsumeFloatingPoint<double>());
                (void)plugin.parse(id, in.ConsumeRandomLengthString(32));
            }
        }
    }
    check_round_trip(plugin.save());
    return 0;
}
