// Audio layouts, audio ports (main input and output, and the sidechain) and
// the note ports.
#include "vorel_fixture.hpp"

namespace vorel_test {
namespace {

// Expected values for one audio-ports configuration: `id` is the argument `select` takes, and the
// channel count and port type apply to both the main input and the main output.
struct Layout {
    clap_id id;
    const char* name;
    uint32_t channels;
    const char* port_type;
};

// The order must match the plug-in's config indices, because the tests read `k_layouts[i]` by
// index and also pass `layout.id` to `select`. Here index and id coincide: 0 is stereo and 1 is
// mono.
constexpr Layout k_layouts[] = {{0, "Stereo", 2, "stereo"}, {1, "Mono", 1, "mono"}};

TEST_F(PluginAbi, OffersStereoThenMono) {
    const auto* configs = plugin.extension<clap_plugin_audio_ports_config_t>("clap.audio-ports-config");
    ASSERT_EQ(configs->count(plugin.clap()), 2u);
    // The loop bound is the count asserted above, so a third config would fail the count check
    // rather than go unchecked.
    for (uint32_t i = 0; i < 2; ++i) {
        clap_audio_ports_config_t config{};
        ASSERT_TRUE(configs->get(plugin.clap(), i, &config));
        const Layout& expected = k_layouts[i];
        EXPECT_EQ(config.id, expected.id);
        EXPECT_STREQ(config.name, expected.name);
        EXPECT_EQ(config.input_port_count, 2u);  // the main input, the sidechain
        EXPECT_EQ(config.output_port_count, 1u);
        EXPECT_TRUE(config.has_main_input);
        EXPECT_EQ(config.main_input_channel_count, expected.channels);
        EXPECT_STREQ(config.main_input_port_type, expected.port_type);
        EXPECT_TRUE(config.has_main_output);
        EXPECT_EQ(config.main_output_channel_count, expected.channels);
        EXPECT_STREQ(config.main_output_port_type, expected.port_type);
    }
    clap_audio_ports_config_t config{};
    // Index 2 is one past the count, so `get` must refuse it.
    EXPECT_FALSE(configs->get(plugin.clap(), 2, &config));
}

TEST_F(PluginAbi, PortsFollowTheSelectedLayout) {
    const auto* configs = plugin.extension<clap_plugin_audio_ports_config_t>("clap.audio-ports-config");
    const auto* ports = plugin.extension<clap_plugin_audio_ports_t>("clap.audio-ports");
    // Mono is selected before stereo so each pass changes the layout. This shows the ports re-read
    // the selection rather than keeping the first layout.
    for (const Layout& layout : {k_layouts[1], k_layouts[0]}) {
        ASSERT_TRUE(configs->select(plugin.clap(), layout.id));
        for (bool input : {true, false}) {
            // The input side has two ports (main and sidechain) and the output side has one. The
            // same `count` doubles as the first out-of-range index checked below.
            const uint32_t count = input ? 2 : 1;
            ASSERT_EQ(ports->count(plugin.clap(), input), count);
            clap_audio_port_info_t info{};
            ASSERT_TRUE(ports->get(plugin.clap(), 0, input, &info));
            // The main input is id 0 and the main output is id 1. Each names the other as
            // `in_place_pair`, so they form an in-place pair.
            EXPECT_EQ(info.id, input ? 0u : 1u);
            EXPECT_STREQ(info.name, input ? "Input" : "Output");
            EXPECT_EQ(info.flags, clap_abi::audio_port_is_main);
            EXPECT_EQ(info.channel_count, layout.channels);
            EXPECT_STREQ(info.port_type, layout.port_type);
            EXPECT_EQ(info.in_place_pair, input ? 1u : 0u);
            EXPECT_FALSE(ports->get(plugin.clap(), count, input, &info));
        }
        // The sidechain is input index 1 with id 2. It follows the layout's channel count but has
        // no in-place partner.
        clap_audio_port_info_t side{};
        ASSERT_TRUE(ports->get(plugin.clap(), 1, true, &side));
        EXPECT_EQ(side.id, 2u);
        EXPECT_STREQ(side.name, "Sidechain");
        EXPECT_EQ(side.flags, 0u);  // not main
        EXPECT_EQ(side.channel_count, layout.channels);
        EXPECT_STREQ(side.port_type, layout.port_type);
        EXPECT_EQ(side.in_place_pair, clap_abi::k_invalid_id);
    }
}

TEST_F(PluginAbi, SelectsALayoutOnlyWhileInactive) {
    const auto* configs = plugin.extension<clap_plugin_audio_ports_config_t>("clap.audio-ports-config");
    // Id 2 names no layout, so `select` fails even while inactive.
    EXPECT_FALSE(configs->select(plugin.clap(), 2));
    ASSERT_TRUE(plugin.activate(48000));
    // While active, `select` fails even for a valid id.
    EXPECT_FALSE(configs->select(plugin.clap(), 1));
    plugin.deactivate();
    EXPECT_TRUE(configs->select(plugin.clap(), 1));
    const auto* ports = plugin.extension<clap_plugin_audio_ports_t>("clap.audio-ports");
    clap_audio_port_info_t info{};
    ASSERT_TRUE(ports->get(plugin.clap(), 0, true, &info));
    // The mono choice made after deactivating is what the main input now reports.
    EXPECT_EQ(info.channel_count, 1u);
}

TEST_F(PluginAbi, HasANoteInputSpeakingClapAndMidiAndANoteOutputSpeakingClap) {
    const auto* notes = plugin.extension<clap_plugin_note_ports_t>("clap.note-ports");
    EXPECT_EQ(notes->count(plugin.clap(), true), 1u);
    EXPECT_EQ(notes->count(plugin.clap(), false), 1u);
    clap_note_port_info_t info{};
    ASSERT_TRUE(notes->get(plugin.clap(), 0, true, &info));
    EXPECT_EQ(info.id, 0u);
    EXPECT_EQ(info.supported_dialects, clap_abi::note_dialect_clap | clap_abi::note_dialect_midi);
    EXPECT_EQ(info.preferred_dialect, clap_abi::note_dialect_clap);
    EXPECT_STREQ(info.name, "Note Input");
    // Each side has exactly one note port, so index 1 is out of range on both.
    EXPECT_FALSE(notes->get(plugin.clap(), 1, true, &info));
    ASSERT_TRUE(notes->get(plugin.clap(), 0, false, &info));
    EXPECT_EQ(info.id, 1u);
    EXPECT_EQ(info.supported_dialects, clap_abi::note_dialect_clap);
    EXPECT_EQ(info.preferred_dialect, clap_abi::note_dialect_clap);
    EXPECT_STREQ(info.name, "Note Output");
    EXPECT_FALSE(notes->get(plugin.clap(), 1, false, &info));
}

}  // namespace
}  // namespace vorel_test
