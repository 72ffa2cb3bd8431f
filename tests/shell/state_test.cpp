// The saved state: the exact bytes of a fresh instance, round trips, and what
// loading does with damaged or unusual documents.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "vorel/tools/memory_streams.hpp"
#include "vorel_fixture.hpp"

namespace vorel_test {
namespace {

using test_host::state_blob;
using test_host::state_document;

// Builds a JSON array of `count` zeros, each written as "0.0": zeros_json(3) gives
// "[0.0,0.0,0.0]". The default document carries 32 of them as its gains, and the field tests use
// 31 and 33.
std::string zeros_json(int count) {
    std::string text = "[";
    for (int i = 0; i < count; ++i) text += i == 0 ? "0.0" : ",0.0";
    return text + "]";
}

// The params member exactly as a fresh instance saves it: ids in sorted key order, each value
// wrapped in an object whose single key names its type, floats always with a decimal part, and
// enumerations saved by name. The tests compare whole strings, so key order and number formatting
// are part of what is checked.
const std::string k_default_params =
    R"({"bends":{"bool":false},"between":{"f32":0.0},"bypass":{"bool":false},"detect":{"string":"main"},)"
    R"("gate":{"f32":-42.0},)"
    R"("harmonics":{"i32":24},"mix":{"f32":100.0},"note":{"i32":29},"odd-even":{"f32":0.0},)"
    R"("output":{"f32":0.0},"played":{"bool":false},"scale":{"string":"free"},"smooth":{"f32":10.0},)"
    R"("snap":{"bool":true},"source":{"string":"audio"},"tilt":{"f32":0.0},"width":{"f32":20.0}})";

// The fields member holds two strings whose contents are themselves JSON text, escaped by
// json_escaped, so the editor size and the gain list are nested as strings rather than as objects
// or arrays.
std::string fields_json(const std::string& editor, const std::string& gains) {
    return R"({"editor":")" + test_host::json_escaped(editor) + R"(","vorel-gains":")" +
           test_host::json_escaped(gains) + R"("})";
}

// Adjacent literals splice VOREL_VERSION into the text at compile time; the members come in the
// order version, params, fields, with an editor size of 1040 by 650 and 32 zero gains.
const std::string k_default_document = R"({"version":")" VOREL_VERSION R"(","params":)" + k_default_params +
                                       R"(,"fields":)" + fields_json(R"({"size":[1040,650]})", zeros_json(32)) + "}";

TEST_F(PluginAbi, AFreshInstanceSavesTheDefaultDocument) {
    const auto blob = plugin.save();
    // The first 8 bytes are the length prefix, so a shorter blob could not hold a document at all.
    ASSERT_GE(blob.size(), 8u);
    EXPECT_EQ(state_document(blob), k_default_document);
    EXPECT_EQ(blob, state_blob(k_default_document));  // the 8-byte little-endian length
}

// Save must keep writing until every byte has gone through an output that takes only short writes
// and still produce the full blob; an output set to fail must make save return false.
TEST_F(PluginAbi, SavesThroughShortWritesAndFailsOnAFailingStream) {
    const auto* state = plugin.extension<clap_plugin_state_t>("clap.state");
    tools::MemoryOutput trickle(3);
    ASSERT_TRUE(state->save(plugin.clap(), trickle.clap()));
    EXPECT_EQ(trickle.bytes, state_blob(k_default_document));
    tools::MemoryOutput broken;
    broken.fail = true;
    EXPECT_FALSE(state->save(plugin.clap(), broken.clap()));
}

// Every param is off its default, with negative, fractional and enumerated values and 32 distinct
// gains. Because the save must match byte for byte, f32 values such as 33.3 and -3.3 have to print
// back in exactly this short form.
const std::string k_custom_document =
    R"({"version":")" VOREL_VERSION
    R"(","params":{"bends":{"bool":true},"between":{"f32":-7.25},"bypass":{"bool":true},)"
    R"("detect":{"string":"sidechain"},"gate":{"f32":-55.5},"harmonics":{"i32":11},"mix":{"f32":33.3},)"
    R"("note":{"i32":40},"odd-even":{"f32":4.0},"output":{"f32":-1.5},"played":{"bool":true},)"
    R"("scale":{"string":"root"},"smooth":{"f32":0.1},)"
    R"("snap":{"bool":false},"source":{"string":"note"},"tilt":{"f32":-3.3},"width":{"f32":45.0}},)"
    R"("fields":)" +
    fields_json(R"({"size":[1300,777]})",
                "[-24.0,12.0,0.5,-0.25,1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0,9.0,10.0,11.0,-1.0,"
                "-2.0,-3.0,-4.0,-5.0,-6.0,-7.0,-8.0,-9.0,-10.0,-11.0,-12.0,-13.0,-14.0,-15.0,0.1,-23.9]") +
    "}";

TEST_F(PluginAbi, ALoadedStateSavesBackByteForByte) {
    ASSERT_TRUE(plugin.load(state_blob(k_custom_document)));
    EXPECT_EQ(state_document(plugin.save()), k_custom_document);
    // The loaded values must also reach each param's text: scale "root" reads "Root only" and note
    // 40 reads "E2".
    EXPECT_EQ(plugin.text(ids::scale, *plugin.value(ids::scale)), "Root only");
    EXPECT_EQ(plugin.text(ids::tilt, *plugin.value(ids::tilt)), "-3.3 dB/oct");
    EXPECT_EQ(plugin.text(ids::note, *plugin.value(ids::note)), "E2");

    // And through a second instance that reads the stream in small pieces.
    test_host::TestPlugin other(factory(), host, k_plugin_id);
    const auto* state = other.extension<clap_plugin_state_t>("clap.state");
    // Reading must loop over partial reads; equal saves from both instances show that nothing was
    // lost or reordered on the way.
    tools::MemoryInput trickle(plugin.save(), 5);
    ASSERT_TRUE(state->load(other.clap(), trickle.clap()));
    EXPECT_EQ(other.save(), plugin.save());
}

TEST_F(PluginAbi, ParameterChangesSurviveASaveAndLoad) {
    ASSERT_TRUE(plugin.activate(48000));
    tools::InputEvents events;
    // Values set through param events during a flush, not through load, must also be what save
    // writes. After the round trip, tilt's event value 0.3 reads as -4.8 dB/oct, while harmonics
    // and source read back as the numbers sent.
    events.param_value(0, ids::tilt, 0.3).param_value(0, ids::harmonics, 5).param_value(0, ids::source, 1);
    plugin.flush(&events, nullptr);
    const auto saved = plugin.save();
    test_host::TestPlugin other(factory(), host, k_plugin_id);
    ASSERT_TRUE(other.load(saved));
    EXPECT_EQ(other.save(), saved);
    EXPECT_EQ(other.text(ids::tilt, *other.value(ids::tilt)), "-4.8 dB/oct");
    EXPECT_EQ(*other.value(ids::harmonics), 5.0);
    EXPECT_EQ(*other.value(ids::source), 1.0);
}

// Wraps params and fields in a document with the current version; fields defaults to an empty
// object, which loads accept even though a missing fields member is refused.
std::string document_with(const std::string& params, const std::string& fields = "{}") {
    return R"({"version":")" VOREL_VERSION R"(","params":)" + params + R"(,"fields":)" + fields + "}";
}

// One refused load: a label printed when the expectation fails, and the raw bytes handed to load,
// length prefix included.
struct Refusal {
    const char* name;
    std::vector<uint8_t> blob;
};

TEST_F(PluginAbi, RefusesDamagedStatesAndChangesNothing) {
    // The custom state is loaded first so that "nothing changed" can be told apart from a reset to
    // defaults.
    ASSERT_TRUE(plugin.load(state_blob(k_custom_document)));
    const auto before = plugin.save();
    auto truncated = state_blob(k_default_document);
    // Dropping the last byte leaves a prefix that claims one more byte than the stream holds.
    truncated.pop_back();
    auto huge_length = state_blob(k_default_document);
    // Byte 7 is the most significant byte of the little-endian length, so 0x40 there makes the
    // length at least 2^62.
    huge_length[7] = 0x40;
    // Four bytes end inside the 8-byte prefix. The params case also lacks a version, which is
    // allowed elsewhere, so it fails on params alone. 4294967296 is 2^32, one past the 32-bit
    // range, and even an unknown id must carry a well-formed value.
    const Refusal cases[] = {
        {"empty stream", {}},
        {"inside the length", {0x10, 0, 0, 0}},
        {"inside the document", truncated},
        {"length beyond any document", huge_length},
        {"not JSON", state_blob("{\"version\":")},
        {"not an object", state_blob("[1,2,3]")},
        {"no fields", state_blob(R"({"version":")" VOREL_VERSION R"(","params":{}})")},
        {"no params", state_blob(R"({"version":")" VOREL_VERSION R"(","fields":{}})")},
        {"params not an object", state_blob(R"({"params":[],"fields":{}})")},
        {"version not a string", state_blob(R"({"version":3,"params":{},"fields":{}})")},
        {"unknown value type", state_blob(document_with(R"({"tilt":{"f64":1.0}})"))},
        {"two value types", state_blob(document_with(R"({"tilt":{"f32":1.0,"i32":1}})"))},
        {"empty value", state_blob(document_with(R"({"tilt":{}})"))},
        {"f32 as text", state_blob(document_with(R"({"tilt":{"f32":"1"}})"))},
        {"bool as number", state_blob(document_with(R"({"bypass":{"bool":1}})"))},
        {"string as number", state_blob(document_with(R"({"source":{"string":1}})"))},
        {"i32 with a fraction", state_blob(document_with(R"({"note":{"i32":40.5}})"))},
        {"i32 beyond 32 bits", state_blob(document_with(R"({"note":{"i32":4294967296}})"))},
        {"wrong type for an unknown id", state_blob(document_with(R"({"depth":{"f32":true}})"))},
        {"field not a string", state_blob(document_with("{}", R"({"editor":{"size":[1,2]}})"))},
    };
    for (const Refusal& c : cases) {
        // Each case must fail and leave the saved bytes exactly as they were, so a refused load
        // may not apply any part of its document.
        EXPECT_FALSE(plugin.load(c.blob)) << c.name;
        EXPECT_EQ(plugin.save(), before) << c.name;
    }
}

// One accepted document, paired with a member text that the next save must contain.
struct Oddity {
    const char* name;
    std::string document;
    std::string saved_params_member;  // as saved afterwards
};

TEST_F(PluginAbi, LoadsUnusualDocumentsByTheirRules) {
    // A mismatched type leaves tilt at its default, an unknown id is skipped while mix still loads
    // and saves as 50.0, "Midi" matches no name so source stays "audio", index 1 selects "midi",
    // 3.0e1 is taken as the i32 30, extra members and the version "9" are ignored, and a document
    // with no detect member loads detect as "main".
    const Oddity cases[] = {
        {"no version", R"({"params":{"tilt":{"f32":2.5}},"fields":{}})", R"("tilt":{"f32":2.5})"},
        {"kind mismatch", document_with(R"({"tilt":{"i32":3}})"), R"("tilt":{"f32":0.0})"},
        {"unknown id", document_with(R"({"depth":{"f32":3.0},"mix":{"f32":50}})"), R"("mix":{"f32":50.0})"},
        {"stable ids are case-sensitive", document_with(R"({"source":{"string":"Midi"}})"),
         R"("source":{"string":"audio"})"},
        {"enumeration by index", document_with(R"({"source":{"i32":1}})"), R"("source":{"string":"midi"})"},
        {"integral float for an integer", document_with(R"({"note":{"i32":3.0e1}})"), R"("note":{"i32":30})"},
        {"extra members", R"({"x":[1,{}],"version":"9","params":{},"fields":{},"y":null})", R"("tilt":{"f32":0.0})"},
        {"saved before detection could listen to a sidechain", document_with(R"({"source":{"string":"audio"}})"),
         R"("detect":{"string":"main"})"},
    };
    for (const Oddity& c : cases) {
        // Each case starts from a fresh instance, so any param the document leaves out shows its
        // default; the check is a substring search, not a whole-document match.
        test_host::TestPlugin fresh(factory(), host, k_plugin_id);
        EXPECT_TRUE(fresh.load(state_blob(c.document))) << c.name;
        EXPECT_NE(state_document(fresh.save()).find(c.saved_params_member), std::string::npos)
            << c.name << ": " << state_document(fresh.save());
    }
}

TEST_F(PluginAbi, LoadsOnlyFieldsThatParse) {
    // Each entry damages the editor or gain text, or, in the last one, carries only an unknown
    // field name. Load still succeeds, yet the save equals the default document, so unparsed
    // fields keep their defaults and the unknown one is dropped.
    const std::string bad_fields[] = {
        fields_json(R"({"size":[1,2,3]})", zeros_json(31)),
        fields_json(R"({"size":[-1,2]})", zeros_json(33)),
        fields_json(R"({"size":"big"})", "[1,2,\"3\"]"),
        fields_json("not json", "{}"),
        R"({"other":"1"})",
    };
    for (const std::string& fields : bad_fields) {
        test_host::TestPlugin fresh(factory(), host, k_plugin_id);
        EXPECT_TRUE(fresh.load(state_blob(document_with("{}", fields)))) << fields;
        EXPECT_EQ(state_document(fresh.save()), k_default_document) << fields;
    }
}

// A state saved by version 0.3.0, before the played-bass rules existed, with
// the pitch detected from the audio.
std::string state_before_played_bass(const std::string& played_member) {
    // The saved version is "0.3.0" and there is no detect member. played_member lands in its
    // sorted place between output and scale, so when given it must carry its own trailing comma.
    return R"({"version":"0.3.0","params":{"bends":{"bool":false},"between":{"f32":-3.0},"bypass":{"bool":false},)"
           R"("gate":{"f32":-42.0},"harmonics":{"i32":24},"mix":{"f32":100.0},"note":{"i32":29},)"
           R"("odd-even":{"f32":0.0},"output":{"f32":0.0},)" +
           played_member +
           R"("scale":{"string":"free"},"smooth":{"f32":10.0},"snap":{"bool":true},"source":{"string":"audio"},)"
           R"("tilt":{"f32":0.0},"width":{"f32":20.0}},"fields":)" +
           fields_json(R"({"size":[1040,650]})",
                       "[0.0,-12.0,6.0,-12.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,"
                       "0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0]") +
           "}";
}

// A plucked bass that jumps an octave up on its second note: the played-bass
// rules take the jump soon after the attack.
std::vector<float> render_octave_line(test_host::TestHost& host, const std::string& document) {
    // Runs 90 blocks of 512 stereo samples at 48 kHz. The first 45 blocks carry a 55 Hz sawtooth
    // and the next 45 carry 110 Hz, each lasting 45 * 512 / 48000 = 0.48 s.
    test_host::TestPlugin fresh(factory(), host, k_plugin_id);
    EXPECT_TRUE(fresh.load(state_blob(document)));
    EXPECT_TRUE(fresh.activate(48000));
    EXPECT_TRUE(fresh.start_processing());
    std::vector<float> out;
    double phase = 0.0;
    for (int block = 0; block < 90; ++block) {
        test_host::Channels audio(2, std::vector<float>(512));
        for (std::size_t i = 0; i < 512; ++i) {
            const double hz = block < 45 ? 55.0 : 110.0;
            // block % 45 restarts the decay at block 45: at its first sample since_pluck is 0, so
            // the amplitude jumps back to 0.4 and then falls with a 0.15 s time constant.
            const double since_pluck = static_cast<double>((block % 45) * 512 + static_cast<int>(i)) / 48000.0;
            // The phase carries over from block to block and from note to note, so the ramp 2 *
            // phase - 1 stays continuous through both.
            phase = std::fmod(phase + hz / 48000.0, 1.0);
            audio[0][i] = audio[1][i] = static_cast<float>(0.4 * std::exp(-since_pluck / 0.15) * (2.0 * phase - 1.0));
        }
        fresh.process(audio, 512);
        // Only the left channel is kept; both inputs were identical.
        out.insert(out.end(), audio[0].begin(), audio[0].end());
    }
    return out;
}

TEST_F(PluginAbi, AStateFromBeforePlayedBassLoadsWithItOffAndPlaysAsBefore) {
    // The old document has no played member; it must load as off and save as false.
    const std::string old_document = state_before_played_bass("");
    ASSERT_TRUE(plugin.load(state_blob(old_document)));
    EXPECT_EQ(*plugin.value(ids::played), 0.0);
    EXPECT_NE(state_document(plugin.save()).find(R"("played":{"bool":false})"), std::string::npos);
    const std::vector<float> old_render = render_octave_line(host, old_document);
    // Rendering it must match an explicit false bit for bit and differ from true, so a missing
    // member means off, and the octave jump is enough to make the played-bass rules audible.
    EXPECT_EQ(old_render, render_octave_line(host, state_before_played_bass(R"("played":{"bool":false},)")));
    EXPECT_NE(old_render, render_octave_line(host, state_before_played_bass(R"("played":{"bool":true},)")));
}

// A state loaded while the plug-in runs rebuilds the engine: the audio waiting
// in its lookahead delay is gone.
TEST_F(PluginAbi, LoadingWhileActiveStartsTheEngineAfresh) {
    ASSERT_TRUE(plugin.activate(48000));
    ASSERT_TRUE(plugin.start_processing());
    // Latency notices are counted after activation, so only changes caused by the load below would
    // show.
    const int notices = host.requests().latency_changed;
    const uint32_t latency = plugin.latency();
    const auto saved = plugin.save();
    // Feeds 1024 samples of constant 0.5 and then exactly one latency of silence; the peak of the
    // silent block measures the audio that was still waiting in the delay.
    auto run = [&](bool load_between) {
        test_host::Channels loud(2, std::vector<float>(1024, 0.5f));
        plugin.process(loud, 1024);
        if (load_between) {
            EXPECT_TRUE(plugin.load(saved));
        }
        test_host::Channels quiet(2, std::vector<float>(latency, 0.0f));
        plugin.process(quiet, latency);
        float peak = 0.0f;
        for (const auto& channel : quiet) {
            for (float v : channel) peak = std::max(peak, std::fabs(v));
        }
        return peak;
    };
    // Without a load, the delayed loud signal comes out in the silent block.
    EXPECT_GT(run(false), 0.1f);
    // Twice the latency of silence empties the delay, so the second run starts as the first did.
    plugin.process_silence(latency * 2);
    // With a load between the two blocks, the silent block must come out as exact zeros.
    EXPECT_EQ(run(true), 0.0f);
    EXPECT_EQ(host.requests().latency_changed, notices);  // same rate, same latency
    EXPECT_EQ(host.requests().restarts, 0);
    EXPECT_EQ(host.requests().rescans, 0);
}

}  // namespace
}  // namespace vorel_test
