// A preset loaded from the editor's menu gives the state that the built
// plug-in's preset-load extension gives, through its C ABI, for every factory
// preset: the same saved document, parameters and gains alike.
#include <gtest/gtest.h>

#include <cstdlib>

#include "editor_harness.hpp"
#include "framework/plugin_state.hpp"
#include "framework/preset.hpp"
#include "preset_menu.hpp"
#include "vorel/presets/factory_presets.hpp"
#include "vorel_fixture.hpp"

namespace vorel::editor::test {
namespace {

// Bypass, the pitch choices, shaping values and gains all set away from their defaults.
const std::string k_start =
    R"({"params":{"bypass":{"bool":true},"source":{"string":"note"},"note":{"i32":40},"bends":{"bool":true},)"
    R"("tilt":{"f32":5.5},"mix":{"f32":30.0},"harmonics":{"i32":12}},"fields":{"vorel-gains":)"
    R"("[-3.5,2.25,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,)"
    R"(0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,-24.0]"}})";

std::string through_the_host(const char* load_key) {
    test_host::TestHost host;
    test_host::TestPlugin plugin{vorel_test::factory(), host, vorel_test::k_plugin_id};
    EXPECT_TRUE(plugin.load(test_host::state_blob(k_start)));
    const auto* preset_load = plugin.extension<clap_plugin_preset_load_t>(clap_abi::k_ext_preset_load);
    EXPECT_NE(preset_load, nullptr);
    if (preset_load == nullptr) return {};
    EXPECT_TRUE(preset_load->from_location(plugin.clap(), clap_abi::preset_location_plugin, nullptr, load_key));
    return test_host::state_document(plugin.save());
}

std::string through_the_editor(const std::string& name) {
    EditorHarness harness;
    auto all = harness.params().all();
    framework::apply_state(framework::parse_state_document(k_start).value(), all, harness.params().fields());
    harness.frame();
    choose_factory_preset(harness, "bass", name);
    EXPECT_EQ(harness.state().presets.name, name);
    return framework::write_state_document(framework::capture_state(VOREL_VERSION, all, harness.params().fields()));
}

TEST(EditorPresetThroughHost, EveryFactoryPresetLoadsTheStateTheHostsLoadGives) {
    setenv("XDG_DATA_HOME", EDITOR_TEST_DIR "/no_user_presets", 1);  // the menu lists none
    for (const framework::FactoryPreset& factory : presets::factory_presets()) {
        const std::string name = framework::parse_preset_document(factory.text).preset.value().info.name;
        EXPECT_EQ(through_the_editor(name), through_the_host(factory.key)) << name;
    }
}

}  // namespace
}  // namespace vorel::editor::test
