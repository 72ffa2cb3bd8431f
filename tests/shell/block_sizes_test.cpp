// The built plug-in through the C ABI renders the same samples whatever
// blocks the host cuts the audio into: one frame at a time (the engine's
// per-frame path) and blocks of every size up to 4096, with MIDI notes and
// parameter changes at the same frames. Its mono layout renders the samples
// its stereo layout renders on either channel when both carry the same input.
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

#include "vorel_fixture.hpp"

namespace vorel_test {
namespace {

using test_host::Channels;

constexpr uint32_t k_frames = 96000;

struct TimedNote {
    uint32_t frame;
    int16_t key;
    bool on;
};

const TimedNote k_notes[] = {{4800, 33, true},   {40000, 36, true},  {40000, 40, true},
                             {70000, 36, false}, {70001, 40, false}, {90000, 33, false}};

float tone(uint32_t i) {
    const double phase = 2.0 * std::numbers::pi * 55.0 * i / 48000.0;
    return static_cast<float>(0.3 * (std::sin(phase) + 0.5 * std::sin(3 * phase) + 0.3 * std::sin(5 * phase)));
}

// Renders a bass tone with all 64 bands shaped, cut into blocks by
// `next_size`; with two channels the right one carries the tone at `right_share`.
template <class NextSize>
Channels render(NextSize next_size, uint32_t channels = 2, float right_share = 0.5f) {
    test_host::TestHost host;
    test_host::TestPlugin plugin(factory(), host, k_plugin_id);
    const auto* configs = plugin.extension<clap_plugin_audio_ports_config_t>("clap.audio-ports-config");
    EXPECT_TRUE(configs->select(plugin.clap(), channels == 1 ? 1 : 0));
    EXPECT_TRUE(plugin.activate(48000));
    EXPECT_TRUE(plugin.start_processing());
    Channels out(channels, std::vector<float>(k_frames));
    for (uint32_t i = 0; i < k_frames; ++i) {
        out[0][i] = tone(i);
        if (channels == 2) out[1][i] = right_share * out[0][i];
    }
    for (uint32_t start = 0; start < k_frames;) {
        const uint32_t size = std::min(next_size(), k_frames - start);
        tools::InputEvents events;
        if (start == 0) {
            events.param_value(0, ids::source, 1.0)
                .param_value(0, ids::tilt, -6.0)
                .param_value(0, ids::between, -12.0)
                .param_value(0, ids::snap, 0.0)
                .param_value(0, ids::harmonics, 24.0);  // steps above 8: all 32
        }
        for (const TimedNote& n : k_notes) {
            if (n.frame < start || n.frame >= start + size) continue;
            n.on ? events.note_on(n.frame - start, n.key, 1.0) : events.note_off(n.frame - start, n.key);
        }
        Channels block(channels);
        for (uint32_t c = 0; c < channels; ++c) block[c].assign(out[c].begin() + start, out[c].begin() + start + size);
        EXPECT_EQ(plugin.process(block, size, &events), clap_abi::process_continue);
        for (uint32_t c = 0; c < channels; ++c) std::copy(block[c].begin(), block[c].end(), out[c].begin() + start);
        start += size;
    }
    return out;
}

TEST(BlockSizes, EveryBlockSizeRendersTheSameSamples) {
    const Channels frame_by_frame = render([] { return 1u; });
    // The notes are heard: the output differs from the input one lookahead earlier.
    constexpr uint32_t k_latency = 3224;
    double change = 0.0;
    for (uint32_t i = k_latency; i < k_frames; ++i) {
        change = std::fmax(change, std::fabs(frame_by_frame[0][i] - tone(i - k_latency)));
    }
    EXPECT_GT(change, 0.05);

    std::mt19937 random(5);
    const std::vector<std::pair<const char*, std::function<uint32_t()>>> splits = {
        {"13", [] { return 13u; }},
        {"256", [] { return 256u; }},
        {"4096", [] { return 4096u; }},
        {"random 1 to 4096", [&random] { return 1 + static_cast<uint32_t>(random() % 4096); }},
    };
    for (const auto& [name, next_size] : splits) {
        SCOPED_TRACE(name);
        const Channels out = render(next_size);
        for (int c = 0; c < 2; ++c) {
            for (uint32_t i = 0; i < k_frames; ++i) {
                ASSERT_EQ(std::bit_cast<uint32_t>(out[c][i]), std::bit_cast<uint32_t>(frame_by_frame[c][i]))
                    << "channel " << c << ", frame " << i;
            }
        }
    }
}

// The mono layout runs its own path through the filter bank, with one lane
// per band instead of two.
TEST(BlockSizes, MonoRendersTheSamplesOfStereoWithBothChannelsAlike) {
    for (const uint32_t block : {64u, 4096u}) {
        SCOPED_TRACE(block);
        const Channels stereo = render([block] { return block; }, 2, 1.0f);
        const Channels mono = render([block] { return block; }, 1);
        for (uint32_t i = 0; i < k_frames; ++i) {
            ASSERT_EQ(std::bit_cast<uint32_t>(mono[0][i]), std::bit_cast<uint32_t>(stereo[0][i])) << "frame " << i;
            ASSERT_EQ(std::bit_cast<uint32_t>(mono[0][i]), std::bit_cast<uint32_t>(stereo[1][i])) << "frame " << i;
        }
    }
}

}  // namespace
}  // namespace vorel_test
