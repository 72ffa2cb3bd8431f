// Presets through the C ABI: what discovery reports, what loading one sets
// and leaves alone, the same state from either location, a saved preset
// sounding the same in a fresh instance, and damaged files refused whole.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "framework/preset.hpp"
#include "preset_support.hpp"
#include "vorel/tools/preset_discovery.hpp"

namespace vorel_test {
namespace {

namespace fs = std::filesystem;
using test_host::state_blob;
using test_host::state_document;

constexpr const char* k_folder = "Ostrel/Vorel/Presets";

// Writes one valid preset, one cut-off file and one file of another extension into a fresh user
// folder. Checks the two locations and the factory presets' metadata, and that only the valid user
// file is listed while the cut-off one becomes the single error.
TEST(Presets, DiscoveryReportsTheFactoryPresetsAndTheUserFolder) {
    const UserDataFolder data("discovery");
    write_text(data.presets() / "mine.vorelpreset", R"({"name":"Mine","author":"Me","tags":["x"],"params":{},)"
                                                    R"("fields":{}})");
    write_text(data.presets() / "broken.vorelpreset", "{\"name\":");
    // Not a .vorelpreset file, so it is neither listed nor reported as an error.
    write_text(data.presets() / "notes.txt", "not a preset");

    const auto found = tools::discover_presets(entry());
    ASSERT_TRUE(found) << found.error();
    const tools::PresetDiscovery& d = found.value();
    EXPECT_EQ(d.file_extensions, std::vector<std::string>{"vorelpreset"});
    // Factory presets come from the plug-in location, user presets from the Presets folder under
    // the XDG_DATA_HOME that UserDataFolder set.
    ASSERT_EQ(d.locations.size(), 2u);
    EXPECT_EQ(d.locations[0].kind, clap_abi::preset_location_plugin);
    EXPECT_EQ(d.locations[0].flags, clap_abi::preset_is_factory_content);
    EXPECT_EQ(d.locations[1].kind, clap_abi::preset_location_file);
    EXPECT_EQ(d.locations[1].flags, clap_abi::preset_is_user_content);
    EXPECT_EQ(fs::path(d.locations[1].location), data.presets());

    std::set<std::string> keys;
    std::set<std::string> names;
    std::size_t factory = 0;
    for (const tools::DiscoveredPreset& p : d.presets) {
        // Checked for every preset, the user one included, before the factory filter below.
        EXPECT_EQ(p.plugin_ids, std::vector<std::string>{std::string("clap:") + k_plugin_id}) << p.name;
        if (p.location_kind != clap_abi::preset_location_plugin) continue;
        ++factory;
        keys.insert(p.load_key);
        names.insert(p.name);
        EXPECT_EQ(p.flags, clap_abi::preset_is_factory_content) << p.name;
        EXPECT_EQ(p.creators, std::vector<std::string>{"Ostrel"}) << p.name;
        EXPECT_GT(p.description.size(), 30u) << p.name;
        EXPECT_FALSE(p.features.empty()) << p.name;
    }
    EXPECT_GE(factory, 16u);
    EXPECT_EQ(keys.size(), factory);  // keys and names are unique
    EXPECT_EQ(names.size(), factory);

    // Factory presets plus the single valid user file; the user file is expected last, so back()
    // picks it.
    ASSERT_EQ(d.presets.size(), factory + 1);  // the damaged file is reported, not listed
    const tools::DiscoveredPreset& mine = d.presets.back();
    EXPECT_EQ(mine.name, "Mine");
    EXPECT_EQ(mine.location_kind, clap_abi::preset_location_file);
    EXPECT_EQ(fs::path(mine.location), data.presets() / "mine.vorelpreset");
    // A file preset is found by its path, so its load key is empty and load_preset is given
    // nullptr as the key for files.
    EXPECT_EQ(mine.load_key, "");
    EXPECT_EQ(mine.flags, clap_abi::preset_is_user_content);
    EXPECT_EQ(mine.creators, std::vector<std::string>{"Me"});
    ASSERT_EQ(d.errors.size(), 1u);
    EXPECT_NE(d.errors[0].find("broken.vorelpreset"), std::string::npos) << d.errors[0];
}

TEST(Presets, TheDiscoveryFactoryAnswersItsTwoIds) {
    // The draft-2 id must return a factory, while the /1 id must return null.
    EXPECT_EQ(entry().get_factory("clap.preset-discovery-factory/1"), nullptr);
    EXPECT_NE(entry().get_factory("clap.preset-discovery-factory/draft-2"), nullptr);
}

// A preset sets the sound; bypass, the pitch source with its fixed note, and
// the editor's size stay as they were.
TEST_F(PluginAbi, APresetSetsTheSoundAndLeavesBypassPitchAndEditorSize) {
    // The prior state sets bypass, a fixed-note source on note 40, tilt 5, mix 30, an editor size
    // and +6 dB on harmonic 1, so each value can be told apart from what the preset writes.
    const std::string before = R"({"params":{"bypass":{"bool":true},"source":{"string":"note"},"note":{"i32":40},)"
                               R"("tilt":{"f32":5.0},"mix":{"f32":30.0}},"fields":{"editor":")" +
                               test_host::json_escaped(R"({"size":[1200,700]})") + R"(","vorel-gains":")" +
                               test_host::json_escaped(gains_json({{1, 6.0f}})) + R"("}})";
    ASSERT_TRUE(plugin.load(state_blob(before)));
    ASSERT_TRUE(load_preset(plugin, clap_abi::preset_location_plugin, nullptr, "hollow-mids"));
    // Loading must report one loaded preset to the host and ask for at least one rescan.
    EXPECT_EQ(host.requests().presets_loaded, 1);
    EXPECT_GE(host.requests().rescans, 1);

    const std::string saved = state_document(plugin.save());
    for (const char* kept : {R"("bypass":{"bool":true})", R"("source":{"string":"note"})", R"("note":{"i32":40})",
                             R"(\"size\":[1200,700])"}) {
        EXPECT_NE(saved.find(kept), std::string::npos) << kept << "\n" << saved;
    }
    // hollow-mids must replace tilt 5 and mix 30 with 0 and 100.
    for (const char* set : {R"("tilt":{"f32":0.0})", R"("mix":{"f32":100.0})"}) {
        EXPECT_NE(saved.find(set), std::string::npos) << set << "\n" << saved;
    }
    // The whole gains field is replaced: harmonics 3 to 8 at -12 dB and every other one, harmonic
    // 1's earlier +6 dB included, back to 0.
    const std::string hollow = test_host::json_escaped(
        gains_json({{3, -12.0f}, {4, -12.0f}, {5, -12.0f}, {6, -12.0f}, {7, -12.0f}, {8, -12.0f}}));
    EXPECT_NE(saved.find(hollow), std::string::npos) << saved;
}

// For each factory preset, writes its text as a user file. One instance loads it from the plug-in
// location by key and another from the file by path, and the two saved states must match exactly.
TEST(Presets, TheFactoryLocationAndAFileOfTheSameTextGiveTheSameState) {
    const UserDataFolder data("same_state");
    for (const auto& [key, text] : factory_preset_texts()) {
        write_text(data.presets() / (key + ".vorelpreset"), text);
        test_host::TestHost host_a;
        test_host::TestPlugin a(factory(), host_a, k_plugin_id);
        test_host::TestHost host_b;
        test_host::TestPlugin b(factory(), host_b, k_plugin_id);
        // Each instance has its own host, so one load cannot affect the other.
        ASSERT_TRUE(load_preset(a, clap_abi::preset_location_plugin, nullptr, key.c_str())) << key;
        const std::string file = (data.presets() / (key + ".vorelpreset")).string();
        ASSERT_TRUE(load_preset(b, clap_abi::preset_location_file, file.c_str(), nullptr)) << key;
        EXPECT_EQ(a.save(), b.save()) << key;
    }
}

// The sound of an instance, saved as a preset, sounds the same in a fresh one.
TEST(Presets, ASavedPresetRendersTheSameSamplesInAFreshInstance) {
    // Instance a gets a full sound, including a fixed note, several parameters and five gains, so
    // that a difference in any of them would show in the rendered samples.
    const UserDataFolder data("round_trip");
    test_host::TestHost host_a;
    test_host::TestPlugin a(factory(), host_a, k_plugin_id);
    const std::string sound =
        R"({"params":{"source":{"string":"note"},"note":{"i32":33},"tilt":{"f32":-2.5},"odd-even":{"f32":4.0},)"
        R"("between":{"f32":-9.0},"width":{"f32":35.0},"mix":{"f32":80.0},"output":{"f32":-1.5},)"
        R"("harmonics":{"i32":20},"smooth":{"f32":25.0}},"fields":{"vorel-gains":")" +
        test_host::json_escaped(gains_json({{1, 3.0f}, {2, -7.5f}, {5, 9.0f}, {11, -24.0f}, {20, 12.0f}})) + R"("}})";
    ASSERT_TRUE(a.load(state_blob(sound)));

    // What saving a preset writes: the state's sound and its words.
    auto state = framework::parse_state_document(state_document(a.save()));
    ASSERT_TRUE(state);
    // Dropping bypass and the editor field leaves only what loading a preset sets, since a load
    // leaves those two alone.
    std::erase_if(state->params, [](const auto& p) { return p.first == "bypass"; });
    std::erase_if(state->fields, [](const auto& f) { return f.first == "editor"; });
    const std::string path = (data.presets() / "saved.vorelpreset").string();
    write_text(path, framework::write_preset_document({{"Saved", "Me", "", {}}, *state}));

    test_host::TestHost host_b;
    test_host::TestPlugin b(factory(), host_b, k_plugin_id);
    // The host's last preset error is printed if the file is refused.
    ASSERT_TRUE(load_preset(b, clap_abi::preset_location_file, path.c_str(), nullptr)) << host_b.last_preset_error();
    // Half a second of 55 Hz sawtooth; both instances render it at 48 kHz in 512-frame blocks, so
    // the outputs compare sample for sample.
    const auto input = sawtooth(55.0, 48000.0, 24000);
    EXPECT_EQ(render(a, input), render(b, input));
}

// Each damaged text is written to the same path in turn. Every refusal must raise the host's
// preset error count by one, carry the expected message, and leave the saved state equal to the
// one taken before.
TEST_F(PluginAbi, ADamagedPresetIsRefusedWithAMessageAndChangesNothing) {
    const UserDataFolder data("damaged");
    ASSERT_TRUE(plugin.load(state_blob(R"({"params":{"tilt":{"f32":3.0}},"fields":{"vorel-gains":")" +
                                       test_host::json_escaped(gains_json({{2, -6.0f}})) + R"("}})")));
    const auto before = plugin.save();
    // Each pair is a damaged text and a part of the error message it must produce: cut-off JSON, a
    // parameter of the wrong kind, a gains field of 2 numbers instead of 32, and a document
    // without a name.
    const std::pair<const char*, const char*> damaged[] = {
        {R"({"name":"Cut off","params":{"tilt":{"f32":-3.0}},"fie)", "not JSON"},
        {R"({"name":"Kind","params":{"tilt":{"string":"-3"},"mix":{"f32":50.0}},"fields":{}})",
         "\"tilt\" needs a value of kind f32"},
        {R"({"name":"Short","params":{"mix":{"f32":50.0}},"fields":{"vorel-gains":"[1.0,2.0]"}})",
         "\"vorel-gains\" does not hold a valid value"},
        {R"({"params":{"mix":{"f32":50.0}},"fields":{}})", "no name"},
    };
    int errors = 0;
    for (const auto& [text, message] : damaged) {
        const std::string path = (data.presets() / "damaged.vorelpreset").string();
        write_text(path, text);
        EXPECT_FALSE(load_preset(plugin, clap_abi::preset_location_file, path.c_str(), nullptr)) << text;
        // errors counts the refusals so far, so this checks exactly one error report per attempt.
        EXPECT_EQ(host.requests().preset_errors, ++errors);
        EXPECT_NE(host.last_preset_error().find(message), std::string::npos) << host.last_preset_error();
        EXPECT_EQ(plugin.save(), before) << text;
    }
    // An unknown factory key and a missing file must be refused too, each with its own message.
    EXPECT_FALSE(load_preset(plugin, clap_abi::preset_location_plugin, nullptr, "no-such-preset"));
    EXPECT_NE(host.last_preset_error().find("no factory preset"), std::string::npos) << host.last_preset_error();
    const std::string absent = (data.presets() / "absent.vorelpreset").string();
    EXPECT_FALSE(load_preset(plugin, clap_abi::preset_location_file, absent.c_str(), nullptr));
    EXPECT_NE(host.last_preset_error().find("cannot read"), std::string::npos) << host.last_preset_error();
    EXPECT_EQ(plugin.save(), before);
    // None of the attempts in this test may count as a loaded preset.
    EXPECT_EQ(host.requests().presets_loaded, 0);
}

}  // namespace
}  // namespace vorel_test
