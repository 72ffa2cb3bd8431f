// The preset bar in the header: loading from the menu and by previous and
// next, the edit mark, user presets saved, renamed and deleted in a user data
// folder of each test's own, damaged files, the keyboard, and the header's room.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "editor_harness.hpp"
#include "framework/plugin_state.hpp"
#include "framework/preset.hpp"
#include "framework/preset_catalog.hpp"
#include "preset_menu.hpp"
#include "vorel/editor/preset_bar.hpp"
#include "vorel/presets/factory_presets.hpp"

namespace vorel::editor::test {
namespace {

namespace fs = std::filesystem;

const char* k_user_folder = "Ostrel/Vorel/Presets";

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The state document of the parameters and gains, for comparing two instances.
std::string document(link::VorelParams& params) {
    auto all = params.all();
    return framework::write_state_document(framework::capture_state("", all, params.fields()));
}

class EditorPresetBar : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(EDITOR_TEST_DIR) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root_);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        harness.frame();
    }
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        std::error_code error;  // a test may have made it read-only
        fs::permissions(folder(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::path folder() const { return root_ / "data" / k_user_folder; }

    std::string shown() const { return harness.state().presets.shown_name(harness.editor().shown()); }

    void open_menu() { open_preset_menu(harness); }
    void point_at(const std::string& item) { test::point_at(harness, item); }
    void choose(const std::string& tag, const std::string& name) { choose_factory_preset(harness, tag, name); }
    // A click on an item of the menu, and the frames a name field takes to get keyboard focus.
    void command(const char* name) {
        harness.click(harness.item(name).centre());
        harness.frame();
        harness.frame();
    }
    // Save as with the name typed into the menu's field, confirmed by Enter.
    void save_as(const char* name) {
        open_menu();
        command("Save as...");
        harness.type(name);  // replaces the name offered, which is selected
        harness.frame();
        harness.tap_key(ImGuiKey_Enter);
        harness.pause();
    }

    fs::path root_;
    EditorHarness harness;
};

// The menu and the host's preset-load give the same parameters and gains for
// every factory preset, from a state that bypass, the pitch choices and the
// drawn gains all differ in.
TEST_F(EditorPresetBar, LoadingFromTheMenuSetsWhatTheHostsLoadSets) {
    const std::string start =
        R"({"params":{"bypass":{"bool":true},"source":{"string":"note"},"note":{"i32":40},"bends":{"bool":true},)"
        R"("tilt":{"f32":5.5},"mix":{"f32":30.0},"harmonics":{"i32":12}},"fields":{"vorel-gains":)"
        R"("[-3.5,2.25,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,)"
        R"(0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,-24.0]"}})";
    for (const framework::FactoryPreset& factory : presets::factory_presets()) {
        const auto preset = framework::parse_preset_document(factory.text).preset.value();
        link::VorelParams host;
        for (link::VorelParams* params : {&host, &harness.params()}) {
            auto all = params->all();
            framework::apply_state(framework::parse_state_document(start).value(), all, params->fields());
        }
        auto all = host.all();
        const framework::PresetState resolved =
            framework::resolve_preset(preset.state, all, host.fields(), presets::k_preset_catalog.kept_unless_named);
        framework::apply_state(resolved.state.value(), all, host.fields());

        harness.frame();
        choose("bass", preset.info.name);
        EXPECT_EQ(document(harness.params()), document(host)) << preset.info.name;
        EXPECT_EQ(shown(), preset.info.name);
        EXPECT_TRUE(harness.params().get<core::ParamId::bypass>().value()) << preset.info.name;
    }
}

TEST_F(EditorPresetBar, PreviousAndNextStepThroughFactoryThenUserPresetsAndWrap) {
    write_file(folder() / "b.vorelpreset", R"({"name":"b mine","params":{},"fields":{}})");
    write_file(folder() / "a.vorelpreset", R"({"name":"A mine","params":{"tilt":{"f32":1.0}},"fields":{}})");
    const auto factory = presets::factory_presets();
    const auto first = framework::parse_preset_document(factory.front().text).preset->info.name;
    const auto last = framework::parse_preset_document(factory.back().text).preset->info.name;
    EXPECT_EQ(shown(), "Init");

    struct Step {
        const char* button;
        std::string name;
    };
    const Step steps[] = {
        {"preset-previous", "b mine"},  // from no preset, previous is the last
        {"preset-next", first},         // and next wraps to the first
        {"preset-previous", "b mine"},  // user presets by name, ignoring case
        {"preset-previous", "A mine"}, {"preset-previous", last}, {"preset-next", "A mine"},
    };
    for (const Step& s : steps) {
        harness.click(harness.item(s.button).centre());
        harness.pause();
        EXPECT_EQ(shown(), s.name) << s.button;
    }
    EXPECT_EQ(harness.params().get<core::ParamId::tilt>().value(), 1.0f);
}

// "*" after an edit, gone after a load or a save; a preset load is one
// finished edit of the saved state for the host.
// A preset the host loads (through the plug-in's preset-load) becomes the
// bar's current one, unedited, and the arrows step on from it.
TEST_F(EditorPresetBar, APresetTheHostLoadsBecomesTheCurrentOne) {
    choose("cut", "Hollow mids");
    const framework::Preset preset =
        framework::parse_preset_document(presets::factory_presets()[2].text).preset.value();  // the third in order
    auto all = harness.params().all();
    const framework::PresetState resolved = framework::resolve_preset(preset.state, all, harness.params().fields(),
                                                                      presets::k_preset_catalog.kept_unless_named);
    framework::apply_state(resolved.state.value(), all, harness.params().fields());
    harness.host_preset() = {1, preset.info.name, presets::factory_presets()[2].key, "",
                             link::build_settings(harness.params(), harness.gains())};
    harness.frame();
    EXPECT_EQ(shown(), preset.info.name);
    EXPECT_EQ(harness.state().presets.factory_key, presets::factory_presets()[2].key);

    harness.click(harness.item("preset-next").centre());
    harness.pause();
    EXPECT_EQ(shown(), framework::parse_preset_document(presets::factory_presets()[3].text).preset->info.name);

    core::Settings mine = link::build_settings(harness.params(), harness.gains());
    mine.tilt = -3.0f;  // the host's load set Tilt; automation moved it on before the editor drew
    harness.host_preset() = {2, "Mine", "", (folder() / "Mine.vorelpreset").string(), mine};
    harness.frame();
    EXPECT_EQ(shown(), "Mine*");
    EXPECT_TRUE(harness.state().presets.user_preset());
}

TEST_F(EditorPresetBar, TheEditMarkComesWithAnEditAndGoesWithALoadOrASave) {
    choose("cut", "Hollow mids");
    EXPECT_EQ(shown(), "Hollow mids");
    EXPECT_EQ(harness.state_edits(), 1);

    harness.click(harness.item("FLAT").centre());
    harness.pause();
    EXPECT_EQ(shown(), "Hollow mids*");
    choose("cut", "Hollow mids");
    EXPECT_EQ(shown(), "Hollow mids");

    harness.click(harness.item("ODD ONLY").centre());
    harness.pause();
    EXPECT_EQ(shown(), "Hollow mids*");
    save_as("Hollow odd");
    EXPECT_EQ(shown(), "Hollow odd");
    EXPECT_TRUE(fs::exists(folder() / "Hollow odd.vorelpreset"));

    harness.params().get<core::ParamId::bypass>().set(true);  // bypass is no part of the sound
    harness.frame();
    EXPECT_EQ(shown(), "Hollow odd");
}

framework::Preset read_preset_file(const fs::path& path) {
    const framework::PresetRead read = framework::parse_preset_document(read_file(path));
    EXPECT_TRUE(read.preset) << path << ": " << read.error;
    return read.preset.value_or(framework::Preset{});
}

// Save as writes the sound (every parameter but bypass, and the gains) with
// its name; Save then overwrites that file; Rename renames file and name;
// Delete asks, then removes the file.
TEST_F(EditorPresetBar, UserPresetsAreSavedRenamedAndDeletedInTheUserFolder) {
    EXPECT_FALSE(fs::exists(folder()));
    choose("cut", "Hollow mids");
    harness.params().get<core::ParamId::bypass>().set(true);
    save_as("My/bass: one");
    const fs::path first = folder() / "My_bass_ one.vorelpreset";
    ASSERT_TRUE(fs::exists(first));
    framework::Preset saved = read_preset_file(first);
    EXPECT_EQ(saved.info.name, "My/bass: one");
    EXPECT_EQ(saved.info.tags, std::vector<std::string>{});
    EXPECT_EQ(saved.state.version, "0.4.0");
    EXPECT_EQ(saved.state.params.size(), core::k_param_count - 1);  // all but bypass
    for (const auto& [id, value] : saved.state.params) EXPECT_NE(id, "bypass");
    EXPECT_EQ(saved.state.fields.size(), 1u);
    EXPECT_EQ(saved.state.fields[0].first, "vorel-gains");
    EXPECT_EQ(saved.state.fields[0].second, harness.params().gains_field.to_json());

    harness.click(harness.item("EVEN ONLY").centre());
    harness.pause();
    EXPECT_EQ(shown(), "My/bass: one*");
    open_menu();
    command("Save");
    EXPECT_EQ(shown(), "My/bass: one");
    EXPECT_EQ(read_preset_file(first).state.fields[0].second, harness.params().gains_field.to_json());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1);

    open_menu();
    command("Rename...");
    harness.type("My/bass: one2");
    harness.frame();
    harness.click(harness.item("RENAME").centre());
    harness.pause();
    EXPECT_EQ(shown(), "My/bass: one2");
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(read_preset_file(folder() / "My_bass_ one2.vorelpreset").info.name, "My/bass: one2");

    open_menu();
    command("Delete...");
    EXPECT_TRUE(fs::exists(folder() / "My_bass_ one2.vorelpreset"));  // not before it is confirmed
    command("DELETE");
    harness.pause();
    EXPECT_FALSE(fs::exists(folder() / "My_bass_ one2.vorelpreset"));
    EXPECT_EQ(shown(), "Init*");
    EXPECT_TRUE(harness.params().get<core::ParamId::bypass>().value());
}

// Save acts as Save as for a factory preset; rename and delete are offered
// only for user presets.
TEST_F(EditorPresetBar, FactoryPresetsAreSavedAsUserPresetsAndNeverRenamedOrDeleted) {
    choose("cut", "Hollow mids");
    open_menu();
    command("Rename...");
    command("Delete...");
    EXPECT_FALSE(harness.has_item("preset-name"));
    EXPECT_FALSE(harness.has_item("DELETE"));
    command("Save");
    ASSERT_TRUE(harness.has_item("preset-name"));
    harness.tap_key(ImGuiKey_Enter);  // the name offered is the factory preset's
    harness.pause();
    EXPECT_EQ(read_preset_file(folder() / "Hollow mids.vorelpreset").info.name, "Hollow mids");
    EXPECT_EQ(harness.state().presets.path, (folder() / "Hollow mids.vorelpreset").string());
}

// A name whose file exists asks first: CANCEL goes back to the name, REPLACE overwrites.
TEST_F(EditorPresetBar, SaveAsAsksBeforeReplacingAnotherFile) {
    write_file(folder() / "Mine.vorelpreset", R"({"name":"Mine","params":{},"fields":{}})");
    harness.params().get<core::ParamId::tilt>().set(3.0f);
    harness.frame();
    save_as("Mine");
    ASSERT_TRUE(harness.has_item("REPLACE"));
    command("CANCEL");
    EXPECT_TRUE(harness.has_item("preset-name"));
    EXPECT_EQ(read_preset_file(folder() / "Mine.vorelpreset").state.params.size(), 0u);
    harness.tap_key(ImGuiKey_Enter);
    command("REPLACE");
    harness.pause();
    EXPECT_EQ(read_preset_file(folder() / "Mine.vorelpreset").state.params.size(), core::k_param_count - 1);
    EXPECT_EQ(shown(), "Mine");

    // Renaming onto another preset's file is refused with a message.
    write_file(folder() / "Other.vorelpreset", R"({"name":"Other","params":{},"fields":{}})");
    open_menu();
    command("Rename...");
    harness.type("Other");
    harness.frame();
    harness.tap_key(ImGuiKey_Enter);
    EXPECT_TRUE(harness.has_item("preset-message"));
    EXPECT_EQ(read_preset_file(folder() / "Other.vorelpreset").info.name, "Other");
    EXPECT_TRUE(fs::exists(folder() / "Mine.vorelpreset"));
}

// A folder that cannot be written: a short message, the sound and the name
// unchanged, no file written.
TEST_F(EditorPresetBar, ASaveThatFailsShowsAMessageAndWritesNothing) {
    write_file(root_ / "data" / "Ostrel" / "Vorel", "a file where the folder should be");
    harness.params().get<core::ParamId::tilt>().set(3.0f);
    harness.frame();
    save_as("Lost");
    ASSERT_TRUE(harness.has_item("preset-message"));
    EXPECT_EQ(harness.state().presets.message, "Could not save \"Lost\": the preset folder cannot be written.");
    EXPECT_EQ(harness.state().hint, harness.state().presets.message);
    EXPECT_EQ(shown(), "Init*");
    EXPECT_EQ(harness.params().get<core::ParamId::tilt>().value(), 3.0f);
    EXPECT_EQ(read_file(root_ / "data" / "Ostrel" / "Vorel"), "a file where the folder should be");
}

// A user preset that cannot be read or used shows why and changes nothing,
// whether the menu finds it damaged or it is refused when loaded.
TEST_F(EditorPresetBar, ADamagedUserPresetShowsAMessageAndChangesNothing) {
    write_file(folder() / "broken.vorelpreset", R"({"name":"Broken","params":)");
    write_file(folder() / "wrong.vorelpreset", R"({"name":"Wrong kind","params":{"tilt":{"i32":3}},"fields":{}})");
    harness.params().get<core::ParamId::mix>().set(40.0f);
    harness.frame();
    const std::string before = document(harness.params());

    struct Case {
        const char* item;
        const char* message_part;
    };
    const Case cases[] = {
        {"preset:broken", "broken.vorelpreset"},
        {"preset:Wrong kind", "Wrong kind: parameter \"tilt\""},
    };
    for (const Case& c : cases) {
        open_menu();
        point_at("User presets");
        command(c.item);
        harness.pause();
        EXPECT_NE(harness.state().presets.message.find(c.message_part), std::string::npos)
            << harness.state().presets.message;
        EXPECT_TRUE(harness.has_item("preset-message")) << c.item;  // the menu stays open to show it
        EXPECT_EQ(document(harness.params()), before) << c.item;
        EXPECT_EQ(shown(), "Init*");
        harness.tap_key(ImGuiKey_Escape);
        EXPECT_FALSE(harness.has_item("Save"));
    }
}

// Files added while the editor is open appear when the menu opens again.
TEST_F(EditorPresetBar, TheMenuReadsTheFolderEachTimeItOpens) {
    open_menu();
    point_at("User presets");
    EXPECT_FALSE(harness.has_item("preset:Fresh"));
    harness.tap_key(ImGuiKey_Escape);
    write_file(folder() / "fresh.vorelpreset", R"({"name":"Fresh","params":{},"fields":{}})");
    open_menu();
    point_at("User presets");
    EXPECT_TRUE(harness.has_item("preset:Fresh"));
}

// Arrows move to the bar, Enter opens the menu, the arrows choose a tag and a
// preset, Enter loads it, Escape closes.
TEST_F(EditorPresetBar, TheMenuIsUsableByKeyboardAlone) {
    harness.click(harness.item("ADVANCED").centre());
    harness.move_to({-100.0f, -100.0f});
    const std::string menu_hint = "Presets: load one by tag, or save, rename and delete your own.";
    for (int i = 0; i < 6 && harness.state().hint != menu_hint; ++i) harness.tap_key(ImGuiKey_RightArrow);
    ASSERT_EQ(harness.state().hint, menu_hint);
    harness.tap_key(ImGuiKey_Enter);
    harness.frame();
    ASSERT_TRUE(harness.has_item("Factory presets"));

    harness.tap_key(ImGuiKey_RightArrow);  // opens the factory presets
    harness.frame();
    ASSERT_TRUE(harness.has_item("factory-tag:bass"));
    harness.tap_key(ImGuiKey_DownArrow);  // the tags go "808", "bass", ...
    harness.tap_key(ImGuiKey_RightArrow);
    harness.frame();
    ASSERT_TRUE(harness.has_item("preset:Hollow mids"));
    harness.tap_key(ImGuiKey_DownArrow);  // the second preset
    harness.tap_key(ImGuiKey_Enter);
    harness.frame();
    EXPECT_EQ(shown(), "Odd only (square-ish)");
    EXPECT_FALSE(harness.has_item("Factory presets"));  // the menu closed

    harness.tap_key(ImGuiKey_Enter);  // the name still has keyboard focus
    harness.frame();
    EXPECT_TRUE(harness.has_item("Factory presets"));
    harness.tap_key(ImGuiKey_Escape);
    harness.frame();
    EXPECT_FALSE(harness.has_item("Factory presets"));
}

// At the smallest window, with the pitch panel at its widest in either view,
// the preset bar stays within its room, which leaves the undo buttons theirs
// and a gap before the pitch panel.
TEST_F(EditorPresetBar, TheHeaderFitsAtTheSmallestWindow) {
    constexpr float k_undo_room = 50.0f;  // the undo and redo buttons after the view toggle
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    ImGui::GetIO().DisplaySize = {960.0f, 610.0f};
    harness.params().get<core::ParamId::detect>().set(1);  // "SC ..." and "NO SIDECHAIN" when none is connected
    core::EngineSnapshot snapshot{};
    snapshot.sidechain_missing = true;
    harness.snapshots().publish(snapshot);
    struct Case {
        int source;
        int scale;
        bool bends;
        bool played;
    };
    const Case cases[] = {{2, 0, false, false}, {0, 0, false, false}, {0, 0, false, true},
                          {0, 0, true, false},  {0, 1, false, false}, {0, 2, false, false}};
    for (const bool advanced : {false, true}) {
        if (advanced) harness.show_advanced();
        for (const Case& c : cases) {
            harness.params().get<core::ParamId::source>().set(c.source);
            harness.params().get<core::ParamId::scale>().set(c.scale);
            harness.params().get<core::ParamId::bends>().set(c.bends);
            harness.params().get<core::ParamId::played>().set(c.played);
            harness.params().get<core::ParamId::note>().set(61);  // C#: the widest names
            harness.frame();
            const float bar_left = harness.item("preset-previous").min.x - spacing;
            const float bar_right = harness.item("preset-next").max.x;
            EXPECT_LE(bar_right - bar_left, k_preset_bar_width);
            EXPECT_LT(harness.item("preset-previous").max.x, harness.item("preset-menu").min.x);
            EXPECT_LT(harness.item("preset-menu").max.x, harness.item("preset-next").min.x);
            const float left_group_end = harness.item("ADVANCED").max.x + k_undo_room + k_preset_bar_width;
            EXPECT_GE(bar_left, harness.item("ADVANCED").max.x);
            for (const char* right : {"NO SIDECHAIN", "PITCH FROM", "AUDIO", "detail", "BYPASS"}) {
                if (harness.has_item(right)) {
                    EXPECT_LE(left_group_end + spacing, harness.item(right).min.x) << right << " " << c.source;
                }
            }
            EXPECT_LE(harness.item("BYPASS").max.x, 960.0f);
        }
    }
}

}  // namespace
}  // namespace vorel::editor::test
