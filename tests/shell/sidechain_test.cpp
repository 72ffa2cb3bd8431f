// The sidechain input and the note output through the C ABI: detection from a
// sidechain (connected, silent, or not connected at all) and the followed note
// sent as note-on and note-off at the frames the output retunes on.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "offline/test_signals.hpp"
#include "vorel_fixture.hpp"

namespace vorel_test {
namespace {

using test_host::Channels;

constexpr double k_rate = 48000.0;
constexpr uint32_t k_latency = 3224;
constexpr uint32_t k_render_block = 512;
constexpr double k_tilt_down = 0.0;  // -12 dB/oct on the host's scale: shaping the output shows a followed note
constexpr double k_detect_sidechain = 1.0;
constexpr double k_source_midi = 1.0;

struct SentNote {
    uint32_t frame;
    int16_t key;
    bool on;
};

struct Rendered {
    Channels audio;
    std::vector<SentNote> notes;
};

// A mono render in blocks; `sidechain`, when given, goes to the second input
// port block by block (an empty one is a port without channels).
Rendered render(test_host::TestPlugin& plugin, const std::vector<float>& main, const Channels* sidechain,
                const std::vector<SentNote>& notes_in = {}) {
    Rendered out{Channels(1, std::vector<float>(main.size())), {}};
    std::size_t next_note = 0;
    for (std::size_t start = 0; start < main.size(); start += k_render_block) {
        const auto frames = static_cast<uint32_t>(std::min<std::size_t>(k_render_block, main.size() - start));
        Channels block(1, std::vector<float>(main.begin() + start, main.begin() + start + frames));
        Channels side;
        for (const std::vector<float>& channel : sidechain ? *sidechain : Channels{}) {
            side.emplace_back(channel.begin() + start, channel.begin() + start + frames);
        }
        tools::InputEvents events;
        for (; next_note < notes_in.size() && notes_in[next_note].frame < start + frames; ++next_note) {
            const SentNote& n = notes_in[next_note];
            const auto time = static_cast<uint32_t>(n.frame - start);
            if (n.on) events.note_on(time, n.key, 1.0);
            else events.note_off(time, n.key);
        }
        tools::OutputEvents sent;
        EXPECT_EQ(plugin.process(block, frames, &events, &sent, false, sidechain ? &side : nullptr),
                  clap_abi::process_continue);
        for (const tools::OutputEvent& e : sent.events) {
            if (e.type == clap_abi::event_note_on || e.type == clap_abi::event_note_off) {
                out.notes.push_back({static_cast<uint32_t>(start) + e.time, e.key, e.type == clap_abi::event_note_on});
            }
        }
        std::copy(block[0].begin(), block[0].end(), out.audio[0].begin() + static_cast<std::ptrdiff_t>(start));
    }
    return out;
}

// A mono instance at 48 kHz with the given parameter values, processing.
void prepare(test_host::TestPlugin& plugin, std::initializer_list<std::pair<clap_id, double>> values) {
    const auto* configs = plugin.extension<clap_plugin_audio_ports_config_t>("clap.audio-ports-config");
    ASSERT_TRUE(configs->select(plugin.clap(), 1));
    tools::InputEvents events;
    for (const auto& [id, value] : values) events.param_value(0, id, value);
    plugin.flush(&events, nullptr);
    ASSERT_TRUE(plugin.activate(k_rate));
    ASSERT_TRUE(plugin.start_processing());
}

const offline::TestSignal& hard_growl() {
    static const std::vector<offline::TestSignal> signals = offline::test_signals(static_cast<float>(k_rate));
    return signals[1];
}

// A clean sine sub on the notes of a test signal, and from it a distorted
// main: rectified (an octave up) and hard clipped.
std::vector<float> clean_sub(const offline::TestSignal& signal) {
    std::vector<float> sub(signal.samples.size());
    double phase = 0.0;
    float note = 0.0f;
    float level = 0.0f;
    for (std::size_t i = 0; i < sub.size(); ++i) {
        const offline::Label& label = signal.labels[i];
        const bool sounding = label.kind != static_cast<uint32_t>(offline::LabelKind::Silence);
        if (label.kind == static_cast<uint32_t>(offline::LabelKind::Note)) note = label.value;
        level = sounding ? std::min(1.0f, level + 0.005f) : std::max(0.0f, level - 0.005f);
        phase += 440.0 * std::exp2((note - 69.0) / 12.0) / k_rate;
        sub[i] = 0.5f * level * static_cast<float>(std::sin(2.0 * std::numbers::pi * phase));
    }
    return sub;
}

std::vector<float> distorted(const std::vector<float>& sub) {
    std::vector<float> main(sub.size());
    for (std::size_t i = 0; i < sub.size(); ++i) main[i] = 0.8f * std::tanh(12.0f * std::fabs(sub[i]));
    return main;
}

// The share of the signal's note frames on whose output frame the sent note is the labelled one.
double share_followed(const offline::TestSignal& signal, const std::vector<SentNote>& notes) {
    std::vector<int16_t> sounding(signal.samples.size() + k_latency, -1);
    for (const SentNote& n : notes) {
        for (std::size_t i = n.frame; i < sounding.size(); ++i) sounding[i] = n.on ? n.key : int16_t{-1};
    }
    std::size_t scored = 0;
    std::size_t right = 0;
    for (std::size_t i = 0; i < signal.labels.size(); ++i) {
        if (signal.labels[i].kind != static_cast<uint32_t>(offline::LabelKind::Note)) continue;
        ++scored;
        right += sounding[i + k_latency] == static_cast<int16_t>(std::lround(signal.labels[i].value)) ? 1 : 0;
    }
    return static_cast<double>(right) / static_cast<double>(scored);
}

// Notes come in pairs: every note-on after the first follows the previous note's off.
void expect_well_formed(const std::vector<SentNote>& notes) {
    std::optional<int16_t> held;
    uint32_t last = 0;
    for (const SentNote& n : notes) {
        EXPECT_GE(n.frame, last);
        last = n.frame;
        if (n.on) {
            EXPECT_FALSE(held) << "a note-on at " << n.frame << " while " << *held << " sounds";
            held = n.key;
        } else {
            EXPECT_EQ(held, n.key) << "a note-off at " << n.frame;
            held.reset();
        }
    }
}

TEST_F(PluginAbi, DetectingFromACleanSubFollowsItsNotesWhileTheDistortedMainIsEqualised) {
    const offline::TestSignal& signal = hard_growl();
    const std::vector<float> sub = clean_sub(signal);
    const std::vector<float> main = distorted(sub);
    const Channels side{sub};

    test_host::TestPlugin from_side(factory(), host, k_plugin_id);
    prepare(from_side, {{ids::tilt, k_tilt_down}, {ids::detect, k_detect_sidechain}});
    const Rendered followed = render(from_side, main, &side);
    expect_well_formed(followed.notes);
    EXPECT_GT(share_followed(signal, followed.notes), 0.9);

    // From the main input the same render hears another note.
    test_host::TestPlugin from_main(factory(), host, k_plugin_id);
    prepare(from_main, {{ids::tilt, k_tilt_down}});
    const Rendered heard = render(from_main, main, &side);
    EXPECT_LT(share_followed(signal, heard.notes), 0.5);
    EXPECT_NE(heard.audio, followed.audio);
}

// Without a sidechain, or with a silent one, no note is found: nothing is
// sent and the bands pass the delayed input through.
TEST_F(PluginAbi, AMissingOrSilentSidechainPassesThrough) {
    const offline::TestSignal& signal = hard_growl();
    const std::vector<float> main = distorted(clean_sub(signal));
    const Channels silent{std::vector<float>(main.size(), 0.0f)};
    const Channels no_channels;
    struct Case {
        const char* name;
        const Channels* sidechain;
    };
    const Case cases[] = {{"no port", nullptr}, {"a port without channels", &no_channels}, {"silence", &silent}};
    std::optional<Channels> first;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_host::TestPlugin p(factory(), host, k_plugin_id);
        prepare(p, {{ids::tilt, k_tilt_down}, {ids::detect, k_detect_sidechain}});
        const Rendered r = render(p, main, c.sidechain);
        EXPECT_TRUE(r.notes.empty());
        for (std::size_t i = k_latency; i < main.size(); i += 97) {
            ASSERT_NEAR(r.audio[0][i], main[i - k_latency], 1e-3f) << i;
        }
        if (first) {
            EXPECT_EQ(r.audio, *first);
        }
        first = r.audio;
    }
}

// With every source the followed note goes out one lookahead after it came in.
TEST_F(PluginAbi, SendsAMidiLineOneLookaheadLater) {
    const std::vector<SentNote> line = {
        {1000, 28, true},  {9000, 28, false},  {12000, 33, true},
        {20000, 38, true}, {20100, 33, false}, {30000, 38, false},
    };
    // A legato note-on moves the note at once; the release of the note left behind changes nothing.
    const std::vector<SentNote> expected = {
        {1000 + k_latency, 28, true},   {9000 + k_latency, 28, false}, {12000 + k_latency, 33, true},
        {20000 + k_latency, 33, false}, {20000 + k_latency, 38, true}, {30000 + k_latency, 38, false},
    };
    for (bool from_side : {false, true}) {
        SCOPED_TRACE(from_side ? "detecting from the sidechain" : "detecting from the main input");
        test_host::TestPlugin p(factory(), host, k_plugin_id);
        prepare(p, {{ids::source, k_source_midi}, {ids::detect, from_side ? k_detect_sidechain : 0.0}});
        const Rendered r = render(p, std::vector<float>(40000, 0.0f), nullptr, line);
        ASSERT_EQ(r.notes.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(r.notes[i].frame, expected[i].frame) << i;
            EXPECT_EQ(r.notes[i].key, expected[i].key) << i;
            EXPECT_EQ(r.notes[i].on, expected[i].on) << i;
        }
    }
}

// A state load while active replaces the engine; the note it left sounding is
// released at the start of the next block, so no note hangs on a synth.
TEST_F(PluginAbi, ALoadWhileActiveReleasesTheNoteLeftSounding) {
    prepare(plugin, {{ids::source, k_source_midi}});
    const Rendered before = render(plugin, std::vector<float>(8000, 0.0f), nullptr, {{0, 40, true}});
    ASSERT_EQ(before.notes.size(), 1u);
    EXPECT_EQ(before.notes[0].frame, k_latency);
    ASSERT_TRUE(plugin.load(plugin.save()));
    const Rendered after = render(plugin, std::vector<float>(k_render_block, 0.0f), nullptr);
    ASSERT_EQ(after.notes.size(), 1u);
    EXPECT_EQ(after.notes[0].frame, 0u);
    EXPECT_EQ(after.notes[0].key, 40);
    EXPECT_FALSE(after.notes[0].on);
}

}  // namespace
}  // namespace vorel_test
