// vorel-host on the built Vorel plug-in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "host_runner.hpp"
#include "vorel/core/parameters.hpp"

#ifdef VOREL_PLUGIN
namespace {

using host_test::run;

// Each expected line only has to occur somewhere in stdout, so neither line order nor extra output
// is checked. The latency rows, 2961 samples at 44100 Hz and 3224 at 48000 Hz, are the values the
// render tests below rely on.
TEST(VorelHost, InfoShowsDescriptorPortsLatencyAndParameters) {
    const host_test::Run r = run({VOREL_HOST_EXE, "info", VOREL_PLUGIN});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const char* expected[] = {
        "plug-ins: 1",
        "name: \"Vorel\"",
        "vendor: \"Ostrel\"",
        "url: \"\"",
        "manual url: (null)",
        "version: \"" VOREL_VERSION "\"",
        "description: \"EQ the harmonics of the played note: a cut on harmonic 3 stays on harmonic 3\"",
        "features: \"audio-effect\", \"equalizer\", \"stereo\", \"mono\"",
        "id 0 \"Stereo\": 2 input ports, 1 output port, main input 2 channels (stereo)",
        "id 1 \"Mono\": 2 input ports, 1 output port, main input 1 channel (mono)",
        "input 0: id 0 \"Input\", 2 channels (stereo), flags main, in-place pair 1",
        "input 1: id 2 \"Sidechain\", 2 channels (stereo), flags -, in-place pair none",
        "output 0: id 1 \"Output\", 2 channels (stereo), flags main, in-place pair 0",
        "input 0: id 0 \"Note Input\", dialects clap,midi, preferred clap",
        "output 0: id 1 \"Note Output\", dialects clap, preferred clap",
        "44100 Hz: 2961 samples",
        "48000 Hz: 3224 samples",
    };
    for (const char* line : expected) EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    // The count comes from the core's constant, so adding a parameter does not break this check.
    const std::string count = "parameters: " + std::to_string(vorel::core::k_param_count);
    EXPECT_NE(r.out.find(count), std::string::npos) << count << "\n" << r.out;
    // Parameter rows: CLAP id, name, and the default shown by the plug-in's own text.
    const std::vector<std::vector<std::string>> rows = {
        {"1250977819", "Pitch source", "Audio"},
        {"3387378", "Note", "F1"},
        {"3560125", "Tilt", "0 dB/oct"},
        {"3165387", "Gate", "-42 dB"},
        {"108124", "Mix", "100 %"},
        {"773352680", "Bypass", "Off"},
        {"812263075", "Detect from", "Main"},
        {"1161730771", "Played bass", "Off"},
    };
    for (const auto& row : rows) {
        // The pattern is a space, the id, one or more spaces, the name, anything, the default,
        // then two spaces. For Tilt this gives " 3560125 +Tilt .* 0 dB/oct  ". Row text goes into
        // the regex unescaped, so a name or default containing regex characters would need
        // escaping.
        const std::regex line(" " + row[0] + " +" + row[1] + " .* " + row[2] + "  ");
        EXPECT_TRUE(std::regex_search(r.out, line)) << row[1] << " " << row[2];
    }
}

// The same one-second mono tone, the same settings and the same note-on at frame 2000 are rendered
// with fixed 512-frame blocks and with varying blocks around 700. Bit-exact equality requires
// output that does not depend on how the input is cut into blocks.
TEST(VorelHost, SameOutputForFixedAndVaryingBlocks) {
    const auto dir = host_test::work_dir("vorel_blocks");
    host_test::write_wav_file(dir / "in.wav", host_test::bass_tone(48000, 48000));
    const std::vector<std::string> common = {"--set", "tilt=-3", "--note-on", "2000:41", "--set", "source=MIDI"};
    std::vector<std::vector<float>> outputs;
    for (const std::vector<std::string>& blocks :
         {std::vector<std::string>{"--block", "512"}, {"--block", "700", "--vary-blocks"}}) {
        std::vector<std::string> command = {
            VOREL_HOST_EXE, "render", VOREL_PLUGIN, (dir / "in.wav").string(), (dir / "out.wav").string(), "--stereo"};
        command.insert(command.end(), common.begin(), common.end());
        command.insert(command.end(), blocks.begin(), blocks.end());
        const host_test::Run r = run(command);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const offline::WavData out = host_test::read_wav_file(dir / "out.wav");
        EXPECT_EQ(out.channels, 2);
        // --stereo turns the mono input into two channels, so 48000 frames become 96000
        // interleaved samples.
        EXPECT_EQ(out.samples.size(), 2u * 48000);
        outputs.push_back(out.samples);
    }
    ASSERT_EQ(outputs[0].size(), outputs[1].size());
    // Floats are compared exactly, with no tolerance.
    EXPECT_TRUE(outputs[0] == outputs[1]);
    float peak = 0.0f;
    for (float s : outputs[0]) peak = std::max(peak, std::abs(s));
    // Without this check, two silent outputs would also compare equal.
    EXPECT_GT(peak, 0.1f) << "the tone comes through";
}

// With bypass on, the impulse at frame 100 passes through unchanged but delayed by the 48 kHz
// latency, landing at frame 3324. With --trim-latency, the output is shifted back so it lands at
// frame 100 again. Either way the output keeps the input's 8000 frames.
TEST(VorelHost, ImpulseComesOutOneLatencyLater) {
    const auto dir = host_test::work_dir("vorel_impulse");
    offline::WavData impulse = host_test::silence(1, 48000, 8000);
    impulse.samples[100] = 1.0f;
    host_test::write_wav_file(dir / "in.wav", impulse);
    for (const bool trim : {false, true}) {
        std::vector<std::string> command = {
            VOREL_HOST_EXE, "render",   VOREL_PLUGIN, (dir / "in.wav").string(), (dir / "out.wav").string(),
            "--set",        "bypass=On"};
        if (trim) command.push_back("--trim-latency");
        const host_test::Run r = run(command);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const offline::WavData out = host_test::read_wav_file(dir / "out.wav");
        ASSERT_EQ(out.samples.size(), 8000u);
        const std::size_t expected = trim ? 100 : 100 + 3224;
        for (std::size_t i = 0; i < out.samples.size(); ++i) {
            // ASSERT stops at the first wrong frame, so one failure gives one message and not
            // thousands.
            ASSERT_EQ(out.samples[i], i == expected ? 1.0f : 0.0f) << "frame " << i << (trim ? " (trimmed)" : "");
        }
    }
}

TEST(VorelHost, StateRoundTripIsByteIdentical) {
    const auto dir = host_test::work_dir("vorel_state");
    const std::string a = (dir / "a.state").string();
    const std::string b = (dir / "b.state").string();
    // The settings are spelled in assorted forms: a value with its unit, the name "Key lock", and
    // bypass=true.
    const host_test::Run saved = run({VOREL_HOST_EXE, "state", "save", VOREL_PLUGIN, a, "--set", "tilt=3 dB/oct",
                                      "--set", "note=C2", "--set", "Key lock=Minor", "--set", "bypass=true"});
    ASSERT_EQ(saved.exit_code, 0) << saved.err;
    const host_test::Run loaded = run({VOREL_HOST_EXE, "state", "load", VOREL_PLUGIN, a, "--print", "--resave", b});
    ASSERT_EQ(loaded.exit_code, 0) << loaded.err;
    // Byte-identical files show that loading a state and saving it again loses and reorders
    // nothing.
    EXPECT_EQ(host_test::file_bytes(a), host_test::file_bytes(b));
    // Each printed value ends a line after two spaces; bypass=true is shown back as "On".
    for (const char* text : {"3 dB/oct", "C2", "Minor", "On"}) {
        EXPECT_NE(loaded.out.find(std::string("  ") + text + "\n"), std::string::npos) << text << "\n" << loaded.out;
    }
    // Rendering from the state gives what the same settings on the command line give.
    host_test::write_wav_file(dir / "in.wav", host_test::bass_tone(44100, 20000));
    const std::string in = (dir / "in.wav").string();
    ASSERT_EQ(run({VOREL_HOST_EXE, "render", VOREL_PLUGIN, in, (dir / "s.wav").string(), "--state", a}).exit_code, 0);
    // The same settings, spelled differently (tilt without a unit, "scale", bypass=On), must
    // render the same bytes as the saved state.
    ASSERT_EQ(run({VOREL_HOST_EXE, "render", VOREL_PLUGIN, in, (dir / "t.wav").string(), "--set", "tilt=3", "--set",
                   "note=C2", "--set", "scale=Minor", "--set", "bypass=On"})
                  .exit_code,
              0);
    EXPECT_EQ(host_test::file_bytes(dir / "s.wav"), host_test::file_bytes(dir / "t.wav"));
}

// The file's bytes are taken as text as they are, with no decoding.
std::string text_of(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = host_test::file_bytes(path);
    return {bytes.begin(), bytes.end()};
}

// Silence on the main input and a tone on the sidechain: detecting from the
// sidechain finds the tone's note (A1), detecting from the main input nothing.
TEST(VorelHost, RendersASidechainFileAndListsTheNotesSent) {
    const auto dir = host_test::work_dir("vorel_sidechain");
    host_test::write_wav_file(dir / "main.wav", host_test::silence(1, 48000, 48000));
    host_test::write_wav_file(dir / "side.wav", host_test::bass_tone(48000, 48000));
    // Both runs write the same notes.txt, and each is read before the next run overwrites it.
    for (const bool from_side : {true, false}) {
        const host_test::Run r =
            run({VOREL_HOST_EXE, "render", VOREL_PLUGIN, (dir / "main.wav").string(), (dir / "out.wav").string(),
                 "--sidechain", (dir / "side.wav").string(), "--set", from_side ? "detect=Sidechain" : "detect=Main",
                 "--notes-out", (dir / "notes.txt").string()});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string notes = text_of(dir / "notes.txt");
        if (from_side) {
            // Without the multiline flag, ^ matches only at the start, so the first line must be
            // the note-on for MIDI note 33 (A1, the 55 Hz tone) at some frame.
            EXPECT_TRUE(std::regex_search(notes, std::regex("^[0-9]+ on 33 A1\n"))) << notes;
        } else {
            EXPECT_EQ(notes, "");
        }
    }
}

// A MIDI line comes out one lookahead later, in a standard MIDI file whose
// ticks are sample frames at 48 kHz (24000 a beat at 120 beats a minute).
TEST(VorelHost, WritesTheNotesSentAsAStandardMidiFile) {
    const auto dir = host_test::work_dir("vorel_notes_out");
    host_test::write_wav_file(dir / "in.wav", host_test::silence(1, 48000, 30000));
    const host_test::Run r =
        run({VOREL_HOST_EXE, "render", VOREL_PLUGIN, (dir / "in.wav").string(), (dir / "out.wav").string(), "--set",
             "source=MIDI", "--note-on", "1000:E2", "--note-off", "20000:E2", "--notes-out",
             (dir / "line.mid").string(), "--block", "333"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Delta times are variable-length quantities with 7 bits per byte and the high bit meaning
    // "more". 0xA1 0x00 gives 0x21·128 = 4224, and 0x81 0x94 0x38 gives 16384 + 2560 + 56 = 19000.
    // The track length of 22 is 7 + 5 + 6 + 4 bytes.
    const std::vector<uint8_t> expected = {
        'M',  'T',  'h',  'd',  0,    0,    0,    6,
        0,    0,    0,    1,    0x5D, 0xC0,            // format 0, one track, 24000 ticks a beat
        'M',  'T',  'r',  'k',  0,    0,    0,    22,  // the track's length
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,      // tempo: 500000 microseconds a beat
        0xA1, 0x00, 0x90, 40,   127,                   // 4224 frames (1000 + 3224): E2 on
        0x81, 0x94, 0x38, 0x80, 40,   0,               // 19000 frames later: E2 off
        0x00, 0xFF, 0x2F, 0x00,                        // end of track
    };
    EXPECT_EQ(host_test::file_bytes(dir / "line.mid"), expected);
}

// What preset discovery reports, and presets loaded by key, by name and from
// a file in the user's folder; a damaged one is refused in one line.
TEST(VorelHost, ListsAndLoadsPresets) {
    const auto dir = host_test::work_dir("vorel_presets");
    // The child processes inherit this environment, so the user preset folder resolves to
    // dir/Ostrel/Vorel/Presets.
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    const auto folder = dir / "Ostrel" / "Vorel" / "Presets";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "mine.vorelpreset")
        << R"({"name":"Mine","author":"Me","tags":["dark"],"params":{"tilt":{"f32":-3.0}},"fields":{}})";
    // This file sits outside the user folder and is loaded by path. It stores tilt as i32 where
    // f32 is required.
    std::ofstream(dir / "damaged.vorelpreset") << R"({"name":"Damaged","params":{"tilt":{"i32":3}},"fields":{}})";

    const host_test::Run listed = run({VOREL_HOST_EXE, "presets", VOREL_PLUGIN});
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    // "presets: 19" is the total listed, so adding a factory preset or a user file changes it.
    for (const std::string line :
         {std::string("file types: vorelpreset\n"), std::string("Factory presets (inside the plug-in, factory)\n"),
          "User presets (files, user): " + folder.string() + "\n", std::string("presets: 19\n"),
          (folder / "mine.vorelpreset").string() + "  Mine "}) {
        EXPECT_NE(listed.out.find(line), std::string::npos) << line << "\n" << listed.out;
    }
    EXPECT_TRUE(std::regex_search(listed.out, std::regex("  hollow-mids +Hollow mids +factory +Ostrel +bass, cut, "
                                                         "mids +clap:com.ostrelaudio.ostrel.vorel +Cuts harmonics")))
        << listed.out;

    host_test::write_wav_file(dir / "in.wav", host_test::bass_tone(48000, 24000));
    const std::string in = (dir / "in.wav").string();
    // EXPECT and not ASSERT is used here, so a failed render still returns whatever bytes the file
    // holds for the comparisons below.
    const auto render_with = [&](const std::vector<std::string>& options, const std::string& out) {
        std::vector<std::string> command = {VOREL_HOST_EXE, "render", VOREL_PLUGIN, in, (dir / out).string()};
        command.insert(command.end(), options.begin(), options.end());
        const host_test::Run r = run(command);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return host_test::file_bytes(dir / out);
    };
    // Loading the preset by key or by name and setting tilt=-4 must render the same bytes, while
    // the plain render must differ, which shows that tilt=-4 is audible.
    const auto by_key = render_with({"--preset", "dark-tilt"}, "key.wav");
    EXPECT_EQ(render_with({"--preset", "Dark tilt"}, "name.wav"), by_key);
    EXPECT_EQ(render_with({"--set", "tilt=-4"}, "set.wav"), by_key);
    EXPECT_NE(render_with({}, "plain.wav"), by_key);
    // The user file's preset must render exactly like its one parameter set on the command line.
    EXPECT_EQ(render_with({"--preset", "Mine"}, "mine.wav"), render_with({"--set", "tilt=-3"}, "tilt.wav"));

    const host_test::Run refused = run({VOREL_HOST_EXE, "render", VOREL_PLUGIN, in, (dir / "r.wav").string(),
                                        "--preset", (dir / "damaged.vorelpreset").string()});
    EXPECT_NE(refused.exit_code, 0);
    EXPECT_TRUE(host_test::is_one_error_line(refused.err)) << refused.err;
    EXPECT_NE(refused.err.find("parameter \"tilt\" needs a value of kind f32"), std::string::npos) << refused.err;
    // The variable is cleared so later tests in this process do not inherit the test folder.
    unsetenv("XDG_DATA_HOME");
}

TEST(VorelHost, PlugInRefusals) {
    const auto dir = host_test::work_dir("vorel_refusals");
    const std::string in = (dir / "in.wav").string();
    host_test::write_wav_file(in, host_test::silence(1, 48000, 64));
    // The file exists but holds plain text, so the refusal comes from the plug-in's state loading,
    // not from a missing file.
    std::ofstream(dir / "bad.state") << "definitely not a state";
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    // Lowercase "midi" is refused, though "MIDI" renders elsewhere in this file. The activation
    // message lists the render defaults used here: a mono input and blocks of 1 to 512 frames.
    const Case cases[] = {
        {{"render", VOREL_PLUGIN, in, (dir / "o.wav").string(), "--set", "source=midi"},
         "the plug-in refused \"midi\" for Pitch source"},
        {{"render", VOREL_PLUGIN, in, (dir / "o.wav").string(), "--set", "depth=3"}, "unknown parameter \"depth\""},
        {{"render", VOREL_PLUGIN, in, (dir / "o.wav").string(), "--rate", "4000"},
         "the plug-in refused to activate (4000 Hz, mono, blocks of 1 to 512 frames)"},
        {{"state", "load", VOREL_PLUGIN, (dir / "bad.state").string()}, "refused the state"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> command = {VOREL_HOST_EXE};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const host_test::Run r = run(command);
        EXPECT_NE(r.exit_code, 0) << c.says;
        // Every refusal must reach stderr as exactly one "vorel-host: " line, whichever step
        // refused.
        EXPECT_TRUE(host_test::is_one_error_line(r.err)) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace
#endif
