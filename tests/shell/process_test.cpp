// Activation, latency, tail and the audio path through the C ABI.
#include <cmath>
#include <numbers>
#include <vector>

#include "vorel_fixture.hpp"

namespace vorel_test {
namespace {

using test_host::Channels;

struct RateCase {
    double rate;
    uint32_t latency;
};

TEST_F(PluginAbi, ReportsTheLookaheadAsLatency) {
    EXPECT_EQ(plugin.latency(), 0u);
    const RateCase cases[] = {{48000, 3224}, {44100, 2961}, {48000, 3224}};
    int notices = 0;
    for (const RateCase& c : cases) {
        ASSERT_TRUE(plugin.activate(c.rate)) << c.rate;
        EXPECT_EQ(plugin.latency(), c.latency) << c.rate;
        EXPECT_EQ(host.requests().latency_changed, ++notices) << c.rate;
    }
    ASSERT_TRUE(plugin.activate(48000));  // unchanged: no notice
    EXPECT_EQ(host.requests().latency_changed, notices);
    EXPECT_EQ(host.requests().restarts, 0);
}

TEST_F(PluginAbi, WithoutHostExtensionsActivationStillWorks) {
    test_host::TestHost bare;
    bare.offer_no_extensions();
    test_host::TestPlugin p(factory(), bare, k_plugin_id);
    ASSERT_TRUE(p.activate(48000));
    EXPECT_EQ(p.latency(), 3224u);
}

// An impulse comes out one lookahead later while no note is followed.
std::vector<float> impulse_response(test_host::TestPlugin& p, uint32_t channels, uint32_t channel, uint32_t frames,
                                    bool in_place) {
    Channels audio(channels, std::vector<float>(frames, 0.0f));
    audio[channel][0] = 1.0f;
    EXPECT_EQ(p.process(audio, frames, nullptr, nullptr, in_place), clap_abi::process_continue);
    return audio[channel];
}

void expect_delayed_impulse(const std::vector<float>& out, uint32_t latency) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i == latency) EXPECT_NEAR(out[i], 1.0f, 1e-3f) << i;
        else EXPECT_NEAR(out[i], 0.0f, 1e-3f) << i;
    }
}

TEST_F(PluginAbi, DelaysEachStereoChannelByTheLatency) {
    ASSERT_TRUE(plugin.activate(48000));
    ASSERT_TRUE(plugin.start_processing());
    expect_delayed_impulse(impulse_response(plugin, 2, 0, 4096, false), 3224);
    plugin.reset();
    expect_delayed_impulse(impulse_response(plugin, 2, 1, 4096, true), 3224);
}

TEST_F(PluginAbi, MonoLayoutProcessesOneChannel) {
    const auto* configs = plugin.extension<clap_plugin_audio_ports_config_t>("clap.audio-ports-config");
    ASSERT_TRUE(configs->select(plugin.clap(), 1));
    ASSERT_TRUE(plugin.activate(48000));
    expect_delayed_impulse(impulse_response(plugin, 1, 0, 4096, false), 3224);
}

// The engine's right input is 0 in the mono layout, even when a host hands it
// a second channel.
TEST_F(PluginAbi, MonoLayoutIgnoresASecondInputChannel) {
    const auto* configs = plugin.extension<clap_plugin_audio_ports_config_t>("clap.audio-ports-config");
    ASSERT_TRUE(configs->select(plugin.clap(), 1));
    ASSERT_TRUE(plugin.activate(48000));
    const auto right = impulse_response(plugin, 2, 1, 4096, false);
    for (float v : right) EXPECT_EQ(v, 0.0f);
}

TEST_F(PluginAbi, PassesAudioThroughWhenActivationFailed) {
    EXPECT_FALSE(plugin.activate(1000));
    EXPECT_EQ(plugin.latency(), 0u);
    Channels audio(2, std::vector<float>(256));
    for (std::size_t i = 0; i < 256; ++i) audio[0][i] = audio[1][i] = std::sin(0.1f * i);
    const Channels input = audio;
    EXPECT_EQ(plugin.process(audio, 256), clap_abi::process_continue_if_not_quiet);
    EXPECT_EQ(audio, input);
    EXPECT_EQ(plugin.tail(), 0u);
}

// A failed activation keeps the engine of an earlier one.
TEST_F(PluginAbi, AFailedActivationKeepsThePreviousEngine) {
    ASSERT_TRUE(plugin.activate(48000));
    EXPECT_FALSE(plugin.activate(1000000));
    EXPECT_EQ(plugin.latency(), 3224u);
    expect_delayed_impulse(impulse_response(plugin, 2, 0, 4096, false), 3224);
}

TEST_F(PluginAbi, TailIsInfiniteOnceTheEngineRan) {
    EXPECT_EQ(plugin.tail(), 0u);
    ASSERT_TRUE(plugin.activate(48000));
    EXPECT_EQ(plugin.tail(), 0u);
    EXPECT_EQ(plugin.process_silence(512), clap_abi::process_continue);
    EXPECT_EQ(plugin.tail(), 4294967295u);
}

TEST_F(PluginAbi, AnEmptyBlockOnlyTakesTheSettings) {
    ASSERT_TRUE(plugin.activate(48000));
    tools::InputEvents events;
    events.param_value(0, ids::bypass, 1.0).note_on(0, 40, 1.0);
    Channels none;
    EXPECT_EQ(plugin.process(none, 0, &events), clap_abi::process_continue);
    EXPECT_EQ(*plugin.value(ids::bypass), 1.0);
}

TEST_F(PluginAbi, RefusesABlockWithoutOutput) {
    ASSERT_TRUE(plugin.activate(48000));
    const clap_process_t process{-1, 64, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr};
    const test_host::AudioThread audio_thread(host);
    EXPECT_EQ(plugin.clap()->process(plugin.clap(), &process), clap_abi::process_error);
    EXPECT_EQ(plugin.clap()->process(plugin.clap(), nullptr), clap_abi::process_error);
}

// Host events of every kind, in either dialect, go through without harm.
TEST_F(PluginAbi, TakesNotesInBothDialects) {
    const auto* configs = plugin.extension<clap_plugin_audio_ports_config_t>("clap.audio-ports-config");
    ASSERT_TRUE(configs->select(plugin.clap(), 0));
    ASSERT_TRUE(plugin.activate(48000));
    tools::InputEvents events;
    events.param_value(0, ids::source, 1.0)
        .note_on(0, 40, 0.8)
        .midi(3, 0x90, 43, 100)
        .midi(4, 0x80, 43, 0)
        .midi(5, 0xB0, 1, 64)
        .note_on(5, -1, 1.0)
        .choke(6, 40)
        .transport(100)
        .note_off(200, 40)
        .note_on(600, 45, 1.0);  // beyond the block: not dispatched
    Channels audio(2, std::vector<float>(512, 0.0f));
    EXPECT_EQ(plugin.process(audio, 512, &events), clap_abi::process_continue);
}

// With the MIDI source a note pressed while another is held glides there
// (Smooth at 100 ms), while the first note of a phrase jumps at once. With
// Odd/Even at +12 dB the band on the fundamental lifts it by 6 dB, so a sine
// on note 52 shows which happened: `release` comes half a second into note
// 40, note 52 follows 0.1 s later, and the gain is measured 10 to 50 ms after
// note 52 comes out of the lookahead.
double gain_on_the_next_note(void (*release)(tools::InputEvents&)) {
    test_host::TestHost h;
    test_host::TestPlugin p(factory(), h, k_plugin_id);
    EXPECT_TRUE(p.activate(48000));
    EXPECT_TRUE(p.start_processing());
    constexpr uint32_t k_frames = 1200;  // 25 ms
    constexpr int k_release_block = 20;
    constexpr int k_next_note_block = 24;
    constexpr uint32_t k_latency = 3224;
    constexpr uint32_t k_from = k_next_note_block * k_frames + k_latency + 480;
    constexpr uint32_t k_to = k_from + 1920;
    const double f0 = 440.0 * std::pow(2.0, (52 - 69) / 12.0);
    const auto input = [&](uint32_t n) { return 0.25 * std::sin(2 * std::numbers::pi * f0 * n / 48000.0); };
    double in_energy = 0.0;
    double out_energy = 0.0;
    for (uint32_t block = 0; block * k_frames < k_to; ++block) {
        tools::InputEvents events;
        if (block == 0) {
            events.param_value(0, ids::source, 1.0)
                .param_value(0, ids::odd_even, 1.0)
                .param_value(0, ids::smooth, 1.0)
                .midi(0, 0x93, 40, 100);
        }
        if (block == k_release_block) release(events);
        if (block == k_next_note_block) events.midi(0, 0x93, 52, 100);
        Channels audio(2, std::vector<float>(k_frames));
        for (uint32_t i = 0; i < k_frames; ++i)
            audio[0][i] = audio[1][i] = static_cast<float>(input(block * k_frames + i));
        EXPECT_EQ(p.process(audio, k_frames, &events), clap_abi::process_continue);
        for (uint32_t i = 0; i < k_frames; ++i) {
            const uint32_t n = block * k_frames + i;
            if (n < k_from || n >= k_to) continue;
            in_energy += input(n) * input(n);
            out_energy += double{audio[0][i]} * audio[0][i];
        }
    }
    return 10.0 * std::log10(out_energy / in_energy);
}

// Note 40 was pressed as MIDI note 40 on channel 3 of port 0. A release that
// leaves the key open lets go of it when its channel matches, and so do MIDI's
// all-notes-off and all-sound-off on that channel: note 52 then starts a new
// phrase and jumps, where a note still held would make it glide.
TEST_F(PluginAbi, AReleaseOfEveryKeyEndsTheHeldNotesOfItsChannel) {
    struct Case {
        const char* name;
        void (*release)(tools::InputEvents&);
        bool still_held;
    };
    const Case cases[] = {
        {"nothing", [](tools::InputEvents&) {}, true},
        {"MIDI note-off 40, channel 3", [](tools::InputEvents& e) { e.midi(0, 0x83, 40, 0); }, false},
        {"note-off, any key, any channel", [](tools::InputEvents& e) { e.note_off(0, -1, -1); }, false},
        {"note-off, any key, channel 3", [](tools::InputEvents& e) { e.note_off(0, -1, 3); }, false},
        {"note-off, any key, channel 4", [](tools::InputEvents& e) { e.note_off(0, -1, 4); }, true},
        {"choke, any key, any channel", [](tools::InputEvents& e) { e.choke(0, -1, -1); }, false},
        {"MIDI all notes off, channel 3", [](tools::InputEvents& e) { e.midi(0, 0xB3, 123, 0); }, false},
        {"MIDI all notes off, channel 5", [](tools::InputEvents& e) { e.midi(0, 0xB5, 123, 0); }, true},
        {"MIDI all sound off, channel 3", [](tools::InputEvents& e) { e.midi(0, 0xB3, 120, 0); }, false},
        {"MIDI modulation wheel, channel 3", [](tools::InputEvents& e) { e.midi(0, 0xB3, 1, 0); }, true},
        {"key also held on channel 7, any key of channel 3 off",
         [](tools::InputEvents& e) { e.note_on(0, 40, 1.0, 7).note_off(1, -1, 3); }, true},
    };
    for (const Case& c : cases) {
        const double gain = gain_on_the_next_note(c.release);
        if (c.still_held) {
            EXPECT_LT(gain, 3.0) << c.name << ": glides";
        } else {
            EXPECT_GT(gain, 4.0) << c.name << ": jumps";
        }
    }
}

// A NaN or infinite input sample, with every band working, bypassed or mixed
// out: the output stays finite.
TEST_F(PluginAbi, NonFiniteInputSamplesNeverReachTheOutput) {
    const double bad_samples[] = {std::nan(""), HUGE_VAL, -HUGE_VAL};
    for (const double bad : bad_samples) {
        for (const double bypass : {0.0, 1.0}) {
            for (const double mix : {100.0, 0.0}) {
                test_host::TestHost h;
                test_host::TestPlugin p(factory(), h, k_plugin_id);
                ASSERT_TRUE(p.activate(48000));
                ASSERT_TRUE(p.start_processing());
                tools::InputEvents events;
                events.param_value(0, ids::source, 2.0)
                    .param_value(0, ids::tilt, -6.0)
                    .param_value(0, ids::between, -6.0)
                    .param_value(0, ids::bypass, bypass)
                    .param_value(0, ids::mix, mix);
                constexpr uint32_t k_frames = 2048;
                for (int block = 0; block < 24; ++block) {
                    Channels audio(2, std::vector<float>(k_frames));
                    for (uint32_t i = 0; i < k_frames; ++i) {
                        const double t = (block * k_frames + i) / 48000.0;
                        audio[0][i] = audio[1][i] =
                            static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 43.65 * t));
                    }
                    if (block == 2) audio[block % 2][100] = static_cast<float>(bad);
                    ASSERT_EQ(p.process(audio, k_frames, block == 0 ? &events : nullptr), clap_abi::process_continue);
                    for (uint32_t c = 0; c < 2; ++c)
                        for (uint32_t i = 0; i < k_frames; ++i)
                            ASSERT_TRUE(std::isfinite(audio[c][i])) << bad << ", bypass " << bypass << ", mix " << mix
                                                                    << ", block " << block << ", frame " << i;
                }
            }
        }
    }
}

}  // namespace
}  // namespace vorel_test
