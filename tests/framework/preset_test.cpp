// The preset file: its text, what is refused, and which values a loaded
// preset sets, keeps or never touches.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "clap_abi/ext/params.hpp"
#include "framework/editor_size.hpp"
#include "framework/json_values.hpp"
#include "framework/preset.hpp"
#include "framework/preset_catalog.hpp"
#include "framework/user_folder.hpp"

namespace framework {
namespace {

// Display names and ids differ in case, so the tests can check that presets store and match ids.
constexpr EnumVariant k_sources[] = {{"Audio", "audio"}, {"Note", "note"}};

// A field presets hold: two numbers, 0 by default.
class PairField final : public PersistedField {
public:
    const char* key() const override { return "pair"; }
    std::string to_json() const override { return json_float_array(values); }
    bool from_json(std::string_view text) override { return parse_json_float_array(text, values); }
    // A resolved preset that omits this field gets this text as its value.
    std::optional<std::string> preset_default() const override { return "[0.0,0.0]"; }
    // Parses into a throwaway array, so checking never changes values; "[1.0]" fails here because
    // two numbers are needed.
    bool accepts_json(std::string_view text) const override {
        std::array<float, 2> scratch{};
        return parse_json_float_array(text, scratch);
    }
    std::array<float, 2> values{};
};

// Four params and two persisted fields, with source listed as kept: a preset that omits source
// leaves it as it is.
struct Plugin {
    FloatParam tilt{"tilt", "Tilt", {-12.0f, 12.0f}, 0.0f, " dB"};
    IntParam count{"count", "Count", 8, 32, 24};
    EnumParam source{"source", "Source", k_sources, 0};
    BoolParam bypass{"bypass", "Bypass", false, clap_abi::param_is_bypass};
    PairField pair;
    EditorSize editor{"editor", {100, 100}, {50, 50}};
    // The order of this array is the order of params in a resolved state.
    std::array<Param*, 4> params{&tilt, &count, &source, &bypass};
    std::array<PersistedField*, 2> fields{&editor, &pair};
    std::array<const char*, 1> kept{"source"};

    PresetState resolve(const std::string& text) {
        const PresetRead read = parse_preset_document(text);
        EXPECT_TRUE(read.preset) << read.error;
        // resolve_preset fills in defaults for omitted params and fields, skips kept ones, and
        // leaves out bypass and the editor field, as the tests below check.
        return resolve_preset(read.preset->state, params, fields, kept);
    }
};

// Builds a minimal document; preset_text("{}") gives {"name":"P","params":{},"fields":{}}, with
// fields defaulting to an empty object.
std::string preset_text(const std::string& params, const std::string& fields = "{}") {
    return R"({"name":"P","params":)" + params + R"(,"fields":)" + fields + "}";
}

TEST(FrameworkPreset, WritesOneMemberALineAndReadsItBack) {
    Plugin p;
    p.tilt.set(-1.5f);
    p.source.set(1);
    p.bypass.set(true);
    p.pair.values = {-6.0f, 3.0f};
    const Preset preset{{"Dark", "Me", "Tilts down", {"bass", "dark"}},
                        capture_preset_state("1.2.3", p.params, p.fields)};
    // Params are written sorted by id (count, source, tilt) rather than in array order, each as an
    // object naming its kind; the untouched count default is still written, and the pair field
    // appears as its JSON text inside a string.
    const std::string text = write_preset_document(preset);
    EXPECT_EQ(text,
              "{\n"
              "  \"name\": \"Dark\",\n"
              "  \"author\": \"Me\",\n"
              "  \"description\": \"Tilts down\",\n"
              "  \"tags\": [\"bass\", \"dark\"],\n"
              "  \"version\": \"1.2.3\",\n"
              "  \"params\": {\n"
              "    \"count\": {\"i32\":24},\n"
              "    \"source\": {\"string\":\"note\"},\n"
              "    \"tilt\": {\"f32\":-1.5}\n"
              "  },\n"
              "  \"fields\": {\n"
              "    \"pair\": \"[-6.0,3.0]\"\n"
              "  }\n"
              "}\n");  // no bypass, no editor size
    const PresetRead read = parse_preset_document(text);
    ASSERT_TRUE(read.preset) << read.error;
    EXPECT_EQ(read.preset->info.name, "Dark");
    EXPECT_EQ(read.preset->info.author, "Me");
    EXPECT_EQ(read.preset->info.description, "Tilts down");
    EXPECT_EQ(read.preset->info.tags, (std::vector<std::string>{"bass", "dark"}));
    EXPECT_EQ(read.preset->state.version, "1.2.3");
    EXPECT_EQ(read.preset->state.params.size(), 3u);
    EXPECT_EQ(read.preset->state.fields.size(), 1u);
}

TEST(FrameworkPreset, RefusesDamagedTextWithAMessage) {
    // Each case pairs damaged text with part of the message it must produce: the first lacks its
    // closing brace, and the last uses an unknown kind f64, which counts as bad params.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"name":"P","params":{},"fields":{})", "not JSON"},
        {R"(["name"])", "JSON object"},
        {R"({"params":{},"fields":{}})", "no name"},
        {R"({"name":"","params":{},"fields":{}})", "no name"},
        {R"({"name":"P","author":3,"params":{},"fields":{}})", "author"},
        {R"({"name":"P","tags":["a",1],"params":{},"fields":{}})", "tags"},
        {R"({"name":"P","fields":{}})", "params or fields"},
        {R"({"name":"P","params":{"tilt":{"f64":1}},"fields":{}})", "params or fields"},
    };
    for (const auto& [text, message] : cases) {
        const PresetRead read = parse_preset_document(text);
        EXPECT_FALSE(read.preset) << text;
        // Matching a substring ties the test only to the key words of the message; the full error
        // is printed on failure.
        EXPECT_NE(read.error.find(message), std::string::npos) << text << " -> " << read.error;
    }
}

// Named values are set (brought into range), the others go to their defaults,
// the kept ones stay, bypass and the editor size are never touched.
TEST(FrameworkPreset, SpellsOutEveryValueItSets) {
    Plugin p;
    // The preset puts tilt past its range, names bypass and an unknown depth, and gives an editor
    // size; only tilt survives, still 40, because clamping happens when the state is applied.
    const PresetState resolved = p.resolve(preset_text(
        R"({"tilt":{"f32":40.0},"bypass":{"bool":true},"depth":{"f32":1.0}})", R"({"editor":"{\"size\":[60,60]}"})"));
    ASSERT_TRUE(resolved.state) << resolved.error;
    const PluginState& state = *resolved.state;
    ASSERT_EQ(state.params.size(), 2u);
    EXPECT_EQ(state.params[0], (std::pair<std::string, ParamValue>{"tilt", 40.0f}));
    // count was omitted, so its default 24 is filled in; source is absent because it is kept, and
    // pair gets its preset default.
    EXPECT_EQ(state.params[1], (std::pair<std::string, ParamValue>{"count", int32_t{24}}));
    ASSERT_EQ(state.fields.size(), 1u);
    EXPECT_EQ(state.fields[0], (std::pair<std::string, std::string>{"pair", "[0.0,0.0]"}));

    // Values set before applying show what apply_state changes: tilt is overwritten, while source,
    // bypass and the editor size are not in the state and keep theirs.
    p.tilt.set(5.0f);
    p.source.set(1);
    p.bypass.set(true);
    apply_state(state, p.params, p.fields);
    EXPECT_EQ(p.tilt.value(), 12.0f);  // brought into range
    EXPECT_EQ(p.source.value(), 1);
    EXPECT_TRUE(p.bypass.value());
    EXPECT_EQ(p.editor.get(), (Size{100, 100}));

    // Kept only covers a preset that omits source; naming it sets it, here back to index 0.
    const PresetState naming_source = p.resolve(preset_text(R"({"source":{"string":"audio"}})"));
    ASSERT_TRUE(naming_source.state);
    apply_state(*naming_source.state, p.params, p.fields);
    EXPECT_EQ(p.source.value(), 0);
}

TEST(FrameworkPreset, RefusesValuesItCannotUseWhole) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"tilt":{"i32":3}})", "\"tilt\" needs a value of kind f32"},
        {R"({"tilt":{"f32":null}})", "\"tilt\" is not a number"},
        {R"({"count":{"bool":true}})", "\"count\" needs a value of kind i32"},
        {R"({"source":{"string":"Note"}})", "\"source\" has no choice \"Note\""},
        {R"({"source":{"bool":false}})", "\"source\" needs a choice"},
    };
    Plugin p;
    for (const auto& [params, message] : cases) {
        // One bad value refuses the whole preset, leaving no partial state.
        const PresetState resolved = p.resolve(preset_text(params));
        EXPECT_FALSE(resolved.state) << params;
        EXPECT_NE(resolved.error.find(message), std::string::npos) << params << " -> " << resolved.error;
    }
    // A pair holding one number fails accepts_json, and the error names the field by its key.
    const PresetState short_field = p.resolve(preset_text("{}", R"({"pair":"[1.0]"})"));
    EXPECT_FALSE(short_field.state);
    EXPECT_EQ(short_field.error, "field \"pair\" does not hold a valid value");
}

// The user's folder comes from XDG_DATA_HOME when it is absolute, else from
// HOME; saving creates it.
TEST(FrameworkPreset, SavesUserPresetsIntoTheDataFolderCreatingIt) {
    // Starting from an empty folder keeps files from an earlier run from satisfying the checks.
    const std::filesystem::path root = std::filesystem::path(FRAMEWORK_TEST_DIR) / "user_presets";
    std::filesystem::remove_all(root);
    const PresetCatalog catalog{{}, "Preset", "preset", "Vendor/Plugin/Presets", {}, {}};
    const Preset preset{{"My sound", "Me", "Warm", {"bass"}}, {"1.0.0", {{"tilt", -2.0f}}, {}}};

    // An absolute XDG_DATA_HOME is the data folder; the catalog's relative folder goes below it,
    // and the file name is the preset name plus the preset extension.
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    const auto saved = save_user_preset(catalog, preset, "My sound");
    ASSERT_TRUE(saved);
    EXPECT_EQ(std::filesystem::path(*saved), root / "data" / "Vendor" / "Plugin" / "Presets" / "My sound.preset");
    // Reading the saved file back through the catalog shows it holds the same name and params.
    const PresetRead read = read_preset_at(catalog, clap_abi::preset_location_file, saved->c_str(), nullptr);
    ASSERT_TRUE(read.preset) << read.error;
    EXPECT_EQ(read.preset->info.name, "My sound");
    EXPECT_EQ(read.preset->state.params, preset.state.params);

    const char* home = std::getenv("HOME");
    // HOME is saved for restoring because setenv changes the environment of the whole test
    // process.
    const std::string old_home = home != nullptr ? home : "";
    // A relative XDG_DATA_HOME is ignored, so the folder falls back to HOME/.local/share.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    setenv("HOME", (root / "home").c_str(), 1);
    EXPECT_EQ(std::filesystem::path(user_preset_folder(catalog).value()),
              root / "home" / ".local" / "share" / "Vendor" / "Plugin" / "Presets");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", old_home.c_str(), 1);
}

}  // namespace
}  // namespace framework

namespace framework {
namespace {

// Creates missing parent folders first; binary mode writes the text byte for byte.
void write_text(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(FrameworkPreset, FileNamesOfPresetNamesAreSafeOnEverySystem) {
    struct Case {
        const char* name;
        const char* file;
    };
    // Path separators, reserved punctuation and control characters become underscores; leading and
    // trailing spaces and dots are trimmed, and a name left empty becomes Preset. Reserved device
    // names, in any case and even before an extension, get an underscore appended, while COM10 and
    // CONSOLE are not reserved; non-ASCII letters are kept.
    const Case cases[] = {
        {"Warm 808 slide", "Warm 808 slide"},
        {"a/b\\c", "a_b_c"},
        {"What? <Now>: \"yes\" | *", "What_ _Now__ _yes_ _ _"},
        {"tab\there", "tab_here"},
        {"  .hidden. ", "hidden"},
        {"", "Preset"},
        {" ... ", "Preset"},
        {"CON", "CON_"},
        {"con", "con_"},
        {"Nul.bass", "Nul.bass_"},
        {"COM1", "COM1_"},
        {"lpt9", "lpt9_"},
        {"COM10", "COM10"},
        {"CONSOLE", "CONSOLE"},
        {"Bässe", "Bässe"},
    };
    for (const Case& c : cases) EXPECT_EQ(preset_file_name(c.name), c.file) << c.name;

    // Long names are cut at 100 bytes, never inside a UTF-8 character.
    std::string long_name(99, 'x');
    // 99 ASCII bytes plus the two-byte ä make 101 bytes; a cut at 100 would split the ä, so it is
    // dropped whole, leaving 99 bytes.
    long_name += "ä";  // bytes 100 and 101
    EXPECT_EQ(preset_file_name(long_name), std::string(99, 'x'));
    EXPECT_EQ(preset_file_name(std::string(150, 'y')), std::string(100, 'y'));
}

// A write that fails leaves the old file whole and no temporary file behind.
TEST(FrameworkPreset, AFailedWriteLeavesTheOldFile) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(FRAMEWORK_TEST_DIR) / "atomic_write";
    fs::remove_all(root);
    const std::string file = (root / "sound.preset").string();
    ASSERT_TRUE(write_text_file(file, "first"));
    // A second write replaces the first file's contents.
    ASSERT_TRUE(write_text_file(file, "second"));
    EXPECT_EQ(read_text_file(file, 100), "second");

    // A non-empty folder occupies the target path, so the write must fail without removing it.
    fs::create_directories(root / "taken.preset" / "inside");  // a folder where the file should go
    EXPECT_FALSE(write_text_file((root / "taken.preset").string(), "text"));
    EXPECT_TRUE(fs::is_directory(root / "taken.preset"));
    // file_names_in lists only sound.preset, not the taken.preset folder, and a total of 2 entries
    // means no temporary file was left behind.
    EXPECT_EQ(file_names_in(root.string(), "preset"), std::vector<std::string>{"sound.preset"});
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 2);

    // A regular file where the parent folder should be also makes the write fail.
    write_text(root / "file", "a file where a folder should be");
    EXPECT_FALSE(write_text_file((root / "file" / "sound.preset").string(), "text"));
}

TEST(FrameworkPreset, ReadsEveryUserPresetInFileNameOrderDamagedOnesWithTheirError) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(FRAMEWORK_TEST_DIR) / "user_list";
    fs::remove_all(root);
    const PresetCatalog catalog{{}, "Preset", "preset", "Vendor/Plugin/Presets", {}, {}};
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    // A missing folder yields an empty list, not an error.
    EXPECT_TRUE(read_user_presets(catalog).empty());  // no folder yet

    const fs::path folder = root / "data" / "Vendor" / "Plugin" / "Presets";
    // Written out of order: b is valid, a is cut-off JSON, and c.txt has another extension so it
    // is never listed.
    write_text(folder / "b.preset", R"({"name":"Bee","params":{},"fields":{}})");
    write_text(folder / "a.preset", R"({"name":)");
    write_text(folder / "c.txt", R"({"name":"Not a preset file","params":{},"fields":{}})");
    const auto files = read_user_presets(catalog);
    // The variable is removed before any ASSERT can return early, so a failure cannot leave it set
    // for later tests.
    unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(files.size(), 2u);
    // Results are sorted by file name, given without its extension; a damaged file keeps its
    // entry, with an error naming the file.
    EXPECT_EQ(files[0].file_name, "a");
    EXPECT_FALSE(files[0].read.preset);
    EXPECT_NE(files[0].read.error.find("a.preset"), std::string::npos) << files[0].read.error;
    EXPECT_EQ(files[1].file_name, "b");
    EXPECT_EQ(fs::path(files[1].path), folder / "b.preset");
    EXPECT_EQ(files[1].read.preset->info.name, "Bee");
}

}  // namespace
}  // namespace framework
