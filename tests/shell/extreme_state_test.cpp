// States from damaged or hand-edited projects: every document is either
// refused whole, changing nothing, or loaded with every value brought into its
// range, after which the plug-in activates and plays.
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>
#include <vector>

#include "vorel_fixture.hpp"

namespace vorel_test {
namespace {

using test_host::Channels;
using test_host::state_blob;
using test_host::state_document;

// The plain ranges as a user sees them on the knobs.
struct Range {
    const char* id;
    double min;
    double max;
};
// Ranges are in the plain units the saved document holds, not the host scale of the params
// extension: harmonics runs 8 to 32 here but 0 to 24 there.
constexpr Range k_ranges[] = {
    {"tilt", -12, 12},  {"odd-even", -12, 12}, {"between", -24, 12}, {"width", 5, 50},     {"smooth", 0, 100},
    {"gate", -60, -20}, {"mix", 0, 100},       {"output", -12, 12},  {"harmonics", 8, 32}, {"note", 12, 72},
};

// Each field value is JSON text escaped into a JSON string, and a comma goes in only when both
// fields are present; with both left empty, fields becomes {}.
std::string document(const std::string& params, const std::string& editor = "", const std::string& gains = "") {
    std::string fields;
    if (!editor.empty()) fields += R"("editor":")" + test_host::json_escaped(editor) + '"';
    if (!gains.empty())
        fields += std::string(fields.empty() ? "" : ",") + R"("vorel-gains":")" + test_host::json_escaped(gains) + '"';
    return R"({"version":")" VOREL_VERSION R"(","params":)" + params + R"(,"fields":{)" + fields + "}}";
}

// Always 32 entries: the first one, then 31 copies of rest, so gains("13") gives [13,0.0,…,0.0]
// and gains("0.0", "-25") puts -25 in entries 2 to 32.
std::string gains(const std::string& first, const std::string& rest = "0.0") {
    std::string text = "[" + first;
    for (int i = 1; i < 32; ++i) text += "," + rest;
    return text + "]";
}

// Every parameter, gain and size the saved document holds is finite and
// within its range, and the editor's size through the gui extension is one it
// can be shown at.
void expect_usable(const test_host::TestPlugin& plugin, const std::string& name) {
    // The check reads what save returns, so it sees the values the plugin kept after clamping, not
    // the values it was given.
    const auto saved = nlohmann::json::parse(state_document(plugin.save()));
    const auto& params = saved.at("params");
    for (const Range& range : k_ranges) {
        const auto& member = params.at(range.id);
        // Each parameter is saved as an object with one type-tagged member, such as {"f32":-3.5};
        // begin().value() takes that member whatever its tag.
        const auto& value = member.begin().value();
        ASSERT_TRUE(value.is_number()) << name << ": " << range.id << " = " << member.dump();
        EXPECT_GE(value.get<double>(), range.min) << name << ": " << range.id;
        EXPECT_LE(value.get<double>(), range.max) << name << ": " << range.id;
    }
    // source and scale must be saved as variant names even when the loaded document gave them as
    // indices.
    EXPECT_TRUE(params.at("source").at("string").is_string()) << name;
    EXPECT_TRUE(params.at("scale").at("string").is_string()) << name;
    // The gains field is a JSON string that holds JSON, so it is parsed a second time before its
    // 32 entries are checked.
    const auto gain_list = nlohmann::json::parse(saved.at("fields").at("vorel-gains").get<std::string>());
    ASSERT_EQ(gain_list.size(), 32u) << name;
    for (const auto& gain : gain_list) {
        ASSERT_TRUE(gain.is_number()) << name << ": " << gain_list.dump();
        EXPECT_GE(gain.get<double>(), -24.0) << name;
        EXPECT_LE(gain.get<double>(), 12.0) << name;
    }
    const auto* gui = plugin.extension<clap_plugin_gui_t>("clap.gui");
    ASSERT_NE(gui, nullptr);
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_TRUE(gui->get_size(plugin.clap(), &width, &height)) << name;
    // The size bounds, 960 by 610 up to 8192, are the same values the editor clamping cases below
    // expect.
    EXPECT_GE(width, 960u) << name;
    EXPECT_GE(height, 610u) << name;
    EXPECT_LE(width, 8192u) << name;
    EXPECT_LE(height, 8192u) << name;
}

// A bass tone with a MIDI note held: every output sample is finite.
void expect_plays(test_host::TestPlugin& plugin, const std::string& name) {
    tools::InputEvents notes;
    // The note is sent in the first block only, so it stays held through all four 4800-frame
    // blocks, 0.4 s at 48 kHz.
    notes.note_on(0, 36, 0.8);
    Channels audio(2, std::vector<float>(4800));
    for (int block = 0; block < 4; ++block) {
        for (std::size_t i = 0; i < audio[0].size(); ++i) {
            // Time counts from the start of the first block, so the sine runs on without a jump;
            // the buffer is refilled every block because process writes its output into it.
            const double t = static_cast<double>(block * audio[0].size() + i) / 48000.0;
            audio[0][i] = audio[1][i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 65.4 * t));
        }
        EXPECT_EQ(plugin.process(audio, 4800, block == 0 ? &notes : nullptr), clap_abi::process_continue) << name;
        for (const auto& channel : audio) {
            // ASSERT stops at the first non-finite sample, so a failing case reports once rather
            // than once per sample.
            for (float v : channel) ASSERT_TRUE(std::isfinite(v)) << name << ", block " << block;
        }
    }
}

struct Extreme {
    const char* name;
    std::string document;
    // Substrings rather than a whole document, so each case pins only the members it damaged.
    std::vector<std::string> saved;  // members of the document saved afterwards
};

// Loaded either way round: inactive and then activated, or while processing.
TEST_F(PluginAbi, ExtremeValuesLoadIntoTheirRangesAndThePluginPlays) {
    // Each case pairs a damaged value with what must be saved: null becomes 0, a number past a
    // bound becomes that bound (gate 1e39 becomes -20), a subnormal width rises to its minimum 5,
    // 32-bit integer limits become 8 or 32, and editor sides clamp separately, so 100 by 9000
    // becomes 960 by 8192.
    const Extreme cases[] = {
        {"null float", document(R"({"tilt":{"f32":null}})"), {R"("tilt":{"f32":0.0})"}},
        {"float beyond single precision", document(R"({"gate":{"f32":1e39}})"), {R"("gate":{"f32":-20.0})"}},
        {"float near the double limit", document(R"({"between":{"f32":-1e308}})"), {R"("between":{"f32":-24.0})"}},
        {"subnormal double", document(R"({"width":{"f32":1e-320}})"), {R"("width":{"f32":5.0})"}},
        {"float above its range", document(R"({"output":{"f32":13}})"), {R"("output":{"f32":12.0})"}},
        {"float below its range", document(R"({"mix":{"f32":-0.5}})"), {R"("mix":{"f32":0.0})"}},
        {"integer at the 32-bit top", document(R"({"harmonics":{"i32":2147483647}})"), {R"("harmonics":{"i32":32})"}},
        {"integer at the 32-bit bottom",
         document(R"({"harmonics":{"i32":-2147483648}})"),
         {R"("harmonics":{"i32":8})"}},
        {"note beyond the pitch range", document(R"({"note":{"i32":127}})"), {R"("note":{"i32":72})"}},
        {"note below zero", document(R"({"note":{"i32":-5}})"), {R"("note":{"i32":12})"}},
        {"enumeration index without a variant",
         document(R"({"scale":{"i32":9},"source":{"i32":-1}})"),
         {R"("scale":{"string":"free"})", R"("source":{"string":"audio"})"}},
        {"drawn gain above the range", document("{}", "", gains("13")), {R"("vorel-gains":"[12.0,0.0,)"}},
        {"drawn gain below the range", document("{}", "", gains("0.0", "-25")), {R"(,-24.0,-24.0]")"}},
        {"null gains", document("{}", "", gains("null", "null")), {R"("vorel-gains":"[0.0,0.0,)"}},
        {"gains beyond single precision",
         document("{}", "", gains("1e39", "-1e39")),
         {R"("vorel-gains":"[12.0,-24.0,)"}},
        {"editor of no size", document("{}", R"({"size":[0,0]})"), {R"({\"size\":[960,610]})"}},
        {"editor of the largest size",
         document("{}", R"({"size":[4294967295,4294967295]})"),
         {R"({\"size\":[8192,8192]})"}},
        {"editor narrow and tall", document("{}", R"({"size":[100,9000]})"), {R"({\"size\":[960,8192]})"}},
        {"everything at once",
         document(R"({"tilt":{"f32":null},"odd-even":{"f32":1e39},"between":{"f32":-1e39},"width":{"f32":1e-320},)"
                  R"("smooth":{"f32":1e308},"gate":{"f32":0},"mix":{"f32":1000},"output":{"f32":-1e30},)"
                  R"("harmonics":{"i32":0},"note":{"i32":2147483647},"scale":{"i32":-7},"source":{"i32":3},)"
                  R"("snap":{"bool":false},"bypass":{"bool":true}})",
                  R"({"size":[0,4294967295]})", gains("null", "1e39")),
         {R"("smooth":{"f32":100.0})", R"("odd-even":{"f32":12.0})", R"("harmonics":{"i32":8})"}},
    };
    for (const Extreme& c : cases) {
        // Each case runs twice, each time in a fresh instance, so no state from an earlier case
        // carries over.
        for (const bool while_processing : {false, true}) {
            const std::string name = std::string(c.name) + (while_processing ? ", while processing" : "");
            test_host::TestPlugin fresh(factory(), host, k_plugin_id);
            if (while_processing) {
                ASSERT_TRUE(fresh.activate(48000));
                ASSERT_TRUE(fresh.start_processing());
                // One processed block makes the load land after the audio path has already run.
                fresh.process_silence(512);
            }
            // These documents must load, with their values clamped, rather than be refused.
            ASSERT_TRUE(fresh.load(state_blob(c.document))) << name;
            const std::string saved = state_document(fresh.save());
            for (const std::string& member : c.saved)
                EXPECT_NE(saved.find(member), std::string::npos) << name << ": " << saved;
            expect_usable(fresh, name);
            // On the idle path activation comes after the load, so activating with a clamped state
            // is part of what is tested.
            if (!while_processing) {
                ASSERT_TRUE(fresh.activate(48000)) << name;
                ASSERT_TRUE(fresh.start_processing()) << name;
            }
            expect_plays(fresh, name);
            // What was saved loads again into the same bytes.
            test_host::TestPlugin other(factory(), host, k_plugin_id);
            ASSERT_TRUE(other.load(fresh.save())) << name;
            EXPECT_EQ(state_document(other.save()), saved) << name;
        }
    }
}

// The host-visible values and the editor size, to show that nothing moved.
struct Observed {
    std::vector<double> values;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> saved;
    // Defaulted equality compares every member, so one moved value, a changed size or a single
    // different saved byte counts as a change.
    friend bool operator==(const Observed&, const Observed&) = default;
};

Observed observe(const test_host::TestPlugin& plugin) {
    Observed seen;
    for (clap_id id :
         {ids::source, ids::note, ids::scale, ids::bends, ids::tilt, ids::odd_even, ids::between, ids::width,
          ids::smooth, ids::gate, ids::mix, ids::output, ids::harmonics, ids::snap, ids::bypass})
        seen.values.push_back(plugin.value(id).value_or(NAN));
    const auto* gui = plugin.extension<clap_plugin_gui_t>("clap.gui");
    // The result of get_size is not checked; if it fails, width and height stay 0 and are still
    // compared.
    gui->get_size(plugin.clap(), &seen.width, &seen.height);
    seen.saved = plugin.save();
    return seen;
}

// A document with one unusable part is refused whole, also when usable
// values come before the bad one, and whether or not the plug-in is running.
TEST_F(PluginAbi, ADocumentWithAnUnusablePartChangesNothing) {
    // Every value in base differs from its default, so a load that applied part of a refused
    // document would show up in observe.
    const std::string base =
        document(R"({"tilt":{"f32":-3.5},"harmonics":{"i32":11},"source":{"string":"note"},"bypass":{"bool":true}})",
                 R"({"size":[1300,777]})", gains("-6.0", "1.5"));
    // One opening bracket plus 100000 more, closed to match, placed after the required members, so
    // only the nesting depth can make it unusable.
    const std::string deep = "[" + std::string(100000, '[') + std::string(100000, ']') + "]";
    // Several cases put usable params or fields before the bad part; a loader that applied values
    // as it read them would leave some of those changes behind.
    const std::pair<const char*, std::string> cases[] = {
        {"good values before a float as text",
         document(R"({"mix":{"f32":50.0},"output":{"f32":3.0},"tilt":{"f32":"1"}})", R"({"size":[2000,1000]})",
                  gains("5.0"))},
        {"good values before a bool as a number", document(R"({"bends":{"bool":true},"snap":{"bool":0}})")},
        {"fields before a bad value",
         R"({"fields":{"editor":"{\"size\":[2000,1000]}"},"params":{"gate":{"f32":-30},"note":{"i32":4294967296}}})"},
        {"integer with a fraction", document(R"({"harmonics":{"i32":20.5}})")},
        {"NaN literal", R"({"params":{"tilt":{"f32":NaN}},"fields":{}})"},
        {"Infinity literal", R"({"params":{"tilt":{"f32":Infinity}},"fields":{}})"},
        {"number beyond double precision", document(R"({"tilt":{"f32":1e400}})")},
        {"value of two types", document(R"({"mix":{"f32":1.0,"bool":true}})")},
        {"value not an object", document(R"({"mix":50})")},
        {"params as an array", R"({"params":[{"mix":{"f32":1.0}}],"fields":{}})"},
        {"field not a string", R"({"params":{"mix":{"f32":1.0}},"fields":{"vorel-gains":[1,2]}})"},
        {"deeply nested", R"({"params":{},"fields":{},"x":)" + deep},
        {"unterminated", document(R"({"mix":{"f32":5.0}})").substr(0, 40)},
        {"trailing garbage", document(R"({"mix":{"f32":5.0}})") + "x"},
        {"not UTF-8 in a key", document("{\"mi\xff\":{\"f32\":\"x\"}}")},
    };
    for (const bool running : {false, true}) {
        // Each of the two passes gets a fresh instance, loads the same base, then tries every case
        // against it.
        test_host::TestPlugin plugin(factory(), host, k_plugin_id);
        if (running) {
            ASSERT_TRUE(plugin.activate(48000));
            ASSERT_TRUE(plugin.start_processing());
        }
        ASSERT_TRUE(plugin.load(state_blob(base)));
        const Observed before = observe(plugin);
        for (const auto& [name, text] : cases) {
            // Every case must be refused and must leave the values, the editor size and the saved
            // bytes as they were.
            EXPECT_FALSE(plugin.load(state_blob(text))) << name;
            EXPECT_TRUE(observe(plugin) == before) << name << (running ? ", running" : "");
        }
        // After all the refusals, the running instance must still render finite audio.
        if (running) expect_plays(plugin, "after the refusals");
    }
}

}  // namespace
}  // namespace vorel_test
