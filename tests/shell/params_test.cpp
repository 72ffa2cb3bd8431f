// The parameters as a host sees them: infos, values, texts.
#include <cmath>
#include <optional>
#include <string>

#include "vorel_fixture.hpp"

namespace vorel_test {
namespace {

// Continuous parameters are automatable and modulatable; stepped parameters also carry the stepped
// flag, and bypass adds the bypass flag on top.
constexpr uint32_t k_auto = clap_abi::param_is_automatable | clap_abi::param_is_modulatable;
constexpr uint32_t k_stepped = k_auto | clap_abi::param_is_stepped;

struct Info {
    clap_id id;
    const char* name;
    uint32_t flags;
    double max;
    double default_value;
};

// min is 0 for every parameter on the host's scale.
const Info k_infos[] = {
    {ids::source, "Pitch source", k_stepped, 2, 0},
    {ids::note, "Note", k_stepped, 60, 17},
    {ids::scale, "Key lock", k_stepped, 3, 0},
    {ids::bends, "Follow bends", k_stepped, 1, 0},
    {ids::tilt, "Tilt", k_auto, 1, 0.5},
    {ids::odd_even, "Odd/Even", k_auto, 1, 0.5},
    {ids::between, "Between", k_auto, 1, 24.0 / 36.0},
    {ids::width, "Width", k_auto, 1, 15.0 / 45.0},
    {ids::smooth, "Smooth", k_auto, 1, 0.1},
    {ids::gate, "Gate", k_auto, 1, 18.0 / 40.0},
    {ids::mix, "Mix", k_auto, 1, 1},
    {ids::output, "Output", k_auto, 1, 0.5},
    {ids::harmonics, "Harmonics", k_stepped, 24, 16},
    {ids::snap, "Snap to semitone", k_stepped, 1, 1},
    {ids::bypass, "Bypass", k_stepped | clap_abi::param_is_bypass, 1, 0},
    {ids::detect, "Detect from", k_stepped, 1, 0},
    {ids::played, "Played bass", k_stepped, 1, 0},
};
// Taking the count from the table keeps the count check and the one-past-the-end check in step
// with it.
constexpr auto k_info_count = static_cast<uint32_t>(std::size(k_infos));

// get_info must list the parameters in the table's order; index k_info_count, one past the end,
// and the unknown id 12345 must be refused.
TEST_F(PluginAbi, ListsTheParametersInOrder) {
    const auto* params = plugin.extension<clap_plugin_params_t>("clap.params");
    ASSERT_EQ(params->count(plugin.clap()), k_info_count);
    for (uint32_t i = 0; i < k_info_count; ++i) {
        clap_param_info_t info{};
        ASSERT_TRUE(params->get_info(plugin.clap(), i, &info));
        const Info& expected = k_infos[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(info.id, expected.id);
        EXPECT_STREQ(info.name, expected.name);
        EXPECT_STREQ(info.module, "");
        EXPECT_EQ(info.cookie, nullptr);
        EXPECT_EQ(info.flags, expected.flags);
        EXPECT_EQ(info.min_value, 0.0);
        EXPECT_EQ(info.max_value, expected.max);
        EXPECT_EQ(info.default_value, expected.default_value);
        // A fresh instance holds its defaults.
        EXPECT_EQ(*plugin.value(expected.id), expected.default_value);
    }
    clap_param_info_t info{};
    EXPECT_FALSE(params->get_info(plugin.clap(), k_info_count, &info));
    double value = 0;
    EXPECT_FALSE(params->get_value(plugin.clap(), 12345, &value));
}

struct TextCase {
    clap_id id;
    double value;  // host scale
    const char* text;
};

// Host values map straight onto plain ones: tilt 15.5 / 24 gives -12 + 15.5 = 3.5 dB/oct, width
// 7.5 / 45 gives 5 + 7.5 = 12.5 %, and note 0 is C0, so 48 is C4.
TEST_F(PluginAbi, ShowsValuesWithTheirUnits) {
    const TextCase cases[] = {
        {ids::tilt, 0.5, "0 dB/oct"},
        {ids::tilt, 0.0, "-12 dB/oct"},
        {ids::tilt, 15.5 / 24, "3.5 dB/oct"},
        {ids::gate, 0.45, "-42 dB"},
        {ids::width, 7.5 / 45, "12.5 %"},
        {ids::width, 15.0 / 45, "20 %"},
        {ids::smooth, 0.1, "10 ms"},
        {ids::mix, 1.0, "100 %"},
        {ids::output, 0.5, "0 dB"},
        {ids::between, 0.0, "-24 dB"},
        {ids::odd_even, 1.0, "12 dB"},
        {ids::tilt, 0.5 + 0.1 / 24, "0.1 dB/oct"},
        {ids::harmonics, 16, "24"},
        {ids::harmonics, 0, "8"},
        {ids::note, 17, "F1"},
        {ids::note, 48, "C4"},
        {ids::note, 0, "C0"},
        {ids::note, 60, "C5"},
        {ids::snap, 1, "On"},
        {ids::bypass, 0, "Off"},
        {ids::source, 0, "Audio"},
        {ids::source, 1, "MIDI"},
        {ids::source, 2, "Note"},
        {ids::scale, 0, "Off"},
        {ids::scale, 3, "Root only"},
        {ids::scale, 1, "Minor"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(plugin.text(c.id, c.value).value_or("<refused>"), c.text) << c.text;
    EXPECT_FALSE(plugin.text(12345, 0.0));
    // No text for an unknown id or for a NaN value.
    EXPECT_FALSE(plugin.text(ids::tilt, NAN));
}

struct ParseCase {
    clap_id id;
    const char* text;
    std::optional<double> value;  // host scale; nullopt: refused
};

// Numbers outside the range are clamped ("13" gives tilt 1.0); spaces and a missing space before
// the unit are accepted; a wrong unit, inf and nan are refused; harmonics takes the plain count,
// so "32" gives host 24.
TEST_F(PluginAbi, ReadsTypedValues) {
    const ParseCase cases[] = {
        {ids::tilt, "3.5 dB/oct", 15.5 / 24},
        {ids::tilt, " -6 ", 6.0 / 24},
        {ids::tilt, "13", 1.0},
        {ids::tilt, "-100 dB/oct", 0.0},
        {ids::tilt, "3.5dB/oct", 15.5 / 24},
        {ids::tilt, "loud", std::nullopt},
        {ids::tilt, "", std::nullopt},
        {ids::tilt, "3.5 dB", std::nullopt},
        {ids::tilt, "inf", std::nullopt},
        {ids::tilt, "nan", std::nullopt},
        {ids::gate, "-42 dB", 0.45},
        {ids::width, "12.5 %", 7.5 / 45},
        {ids::smooth, "+20", 0.2},
        {ids::harmonics, "32", 24},
        {ids::harmonics, " +12 ", 4},
        {ids::harmonics, "-3", 0},
        {ids::harmonics, "99999999999", 24},
        {ids::harmonics, "12.5", std::nullopt},
        {ids::harmonics, "twelve", std::nullopt},
        {ids::note, "C4", 48},
        {ids::note, " f1 ", 17},
        {ids::note, "C0", 0},
        {ids::note, "C5", 60},
        {ids::note, "B-1", std::nullopt},
        {ids::note, "C7", std::nullopt},
        {ids::note, "29", std::nullopt},
        {ids::bypass, "On", 1},
        {ids::bypass, "TRUE", 1},
        {ids::bypass, " tRuE ", 1},
        {ids::bypass, "on", 1},
        {ids::bypass, "yes", 0},
        {ids::bypass, "1", 0},
        {ids::bypass, "", 0},
        {ids::source, "MIDI", 1},
        {ids::source, "Note", 2},
        {ids::source, "midi", std::nullopt},
        {ids::source, "note", std::nullopt},
        {ids::scale, "Root only", 3},
        {ids::scale, "root", std::nullopt},
        {ids::scale, "Free", std::nullopt},
    };
    for (const ParseCase& c : cases) {
        const auto parsed = plugin.parse(c.id, c.text);
        ASSERT_EQ(parsed.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (parsed) {
            // The tolerance is needed because host values such as 15.5 / 24 have no exact binary
            // form.
            EXPECT_NEAR(*parsed, *c.value, 1e-9) << '"' << c.text << '"';
        }
    }
    EXPECT_FALSE(plugin.parse(12345, "1"));
}

// Text typed in must come back unchanged: -37.3 has to show as "-37.3 dB", not as a rounded
// neighbour.
TEST_F(PluginAbi, TypedTextsSetExactValues) {
    ASSERT_TRUE(plugin.activate(48000));
    tools::InputEvents events;
    events.param_value(0, ids::tilt, *plugin.parse(ids::tilt, "3.5 dB/oct"));
    events.param_value(0, ids::gate, *plugin.parse(ids::gate, "-37.3"));
    // flush applies the parameter events without processing audio.
    plugin.flush(&events, nullptr);
    EXPECT_EQ(plugin.text(ids::tilt, *plugin.value(ids::tilt)), "3.5 dB/oct");
    EXPECT_EQ(plugin.text(ids::gate, *plugin.value(ids::gate)), "-37.3 dB");
}

// Events at frames 10 to 50 of one 64-frame block all take effect by the end of process; source 7
// is clamped to 2, and the event for the unknown id 12345 changes nothing.
TEST_F(PluginAbi, HostValuesSetParametersBeforeTheBlock) {
    ASSERT_TRUE(plugin.activate(48000));
    tools::InputEvents events;
    events.param_value(0, ids::harmonics, 24.0)
        .param_value(10, ids::note, 48.0)
        .param_value(20, ids::bypass, 1.0)
        .param_value(30, ids::mix, 0.25)
        .param_value(40, ids::source, 7.0)  // clamped to the last variant
        .param_value(50, 12345, 1.0);       // unknown: ignored
    test_host::Channels audio(2, std::vector<float>(64, 0.0f));
    EXPECT_EQ(plugin.process(audio, 64, &events), clap_abi::process_continue);
    EXPECT_EQ(plugin.text(ids::harmonics, *plugin.value(ids::harmonics)), "32");
    EXPECT_EQ(plugin.text(ids::note, *plugin.value(ids::note)), "C4");
    EXPECT_EQ(*plugin.value(ids::bypass), 1.0);
    EXPECT_EQ(plugin.text(ids::mix, *plugin.value(ids::mix)), "25 %");
    EXPECT_EQ(*plugin.value(ids::source), 2.0);
}

// Modulation moves the value the engine sees, not the value the host reads back or saves.
TEST_F(PluginAbi, ModulationLeavesTheStoredValue) {
    ASSERT_TRUE(plugin.activate(48000));
    const auto before = plugin.save();
    tools::InputEvents events;
    // Both modulation amounts are nonzero, yet tilt must still read 0.5, harmonics 16, and the
    // saved bytes must be unchanged.
    events.param_mod(0, ids::tilt, 0.25).param_mod(0, ids::harmonics, 3.0);
    plugin.flush(&events, nullptr);
    EXPECT_EQ(*plugin.value(ids::tilt), 0.5);
    EXPECT_EQ(*plugin.value(ids::harmonics), 16.0);
    EXPECT_EQ(plugin.save(), before);
}

}  // namespace
}  // namespace vorel_test
