// The Windows build (vorel-host.exe on vorel.dll) under Wine, against the
// Linux build on the same input.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "host_runner.hpp"
#include "vorel/core/parameters.hpp"

namespace {

using host_test::run;

// Wine sees the whole Unix file system as drive Z:.
std::string windows_path(const std::filesystem::path& path) { return "Z:" + path.string(); }

host_test::Run run_windows(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {WINDOWS_HOST_EXE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run(host_test::wine_command({WINE, WINESERVER, WINE_PREFIX}, command));
}

host_test::Run run_linux(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {VOREL_HOST_EXE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run(command);
}

TEST(WineHost, InfoListsThePlugIn) {
    const host_test::Run r = run_windows({"info", windows_path(WINDOWS_PLUGIN)});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (const char* line :
         {"plug-ins: 1", "name: \"Vorel\"", "version: \"" VOREL_VERSION "\"", "48000 Hz: 3224 samples",
          "44100 Hz: 2961 samples", "0 dB/oct", "input 1: id 2 \"Sidechain\"", "output 0: id 1 \"Note Output\""}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    }
    const std::string count = "parameters: " + std::to_string(vorel::core::k_param_count);
    EXPECT_NE(r.out.find(count), std::string::npos) << count << "\n" << r.out;
}

TEST(WineHost, FailuresAreOneLine) {
    const auto dir = host_test::work_dir("wine_failures");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"info", windows_path(dir / "absent.dll")},
          {"info", windows_path(WINDOWS_HOST_EXE)},
          {"render", windows_path(WINDOWS_PLUGIN), "--signal", "growl", windows_path(dir / "o.wav"), "--rate",
           "4000"}}) {
        const host_test::Run r = run_windows(arguments);
        EXPECT_NE(r.exit_code, 0) << arguments[1];
        EXPECT_TRUE(host_test::is_one_error_line(r.err)) << r.err;
    }
}

TEST(WineHost, StateRoundTripMatchesLinux) {
    const auto dir = host_test::work_dir("wine_state");
    const std::vector<std::string> sets = {"--set", "tilt=-2.5 dB/oct", "--set", "source=Note", "--set", "note=A1"};
    std::vector<std::string> save = {"state", "save", windows_path(WINDOWS_PLUGIN), windows_path(dir / "win.state")};
    save.insert(save.end(), sets.begin(), sets.end());
    const host_test::Run saved = run_windows(save);
    ASSERT_EQ(saved.exit_code, 0) << saved.err;
    const host_test::Run loaded =
        run_windows({"state", "load", windows_path(WINDOWS_PLUGIN), windows_path(dir / "win.state"), "--resave",
                     windows_path(dir / "again.state")});
    ASSERT_EQ(loaded.exit_code, 0) << loaded.err;
    EXPECT_EQ(host_test::file_bytes(dir / "win.state"), host_test::file_bytes(dir / "again.state"));

    // A project saved on one system opens the same on the other.
    std::vector<std::string> linux_save = {"state", "save", VOREL_PLUGIN, (dir / "linux.state").string()};
    linux_save.insert(linux_save.end(), sets.begin(), sets.end());
    ASSERT_EQ(run_linux(linux_save).exit_code, 0);
    EXPECT_EQ(host_test::file_bytes(dir / "win.state"), host_test::file_bytes(dir / "linux.state"));
}

// Both builds compile the same code for SSE2 without contraction into fused
// multiply-adds, so the arithmetic is the same instruction for instruction.
// The single-precision mathematics (sinf, expf, powf, ...) is linked
// statically from mingw-w64 on Windows and from glibc on Linux, and the two
// double functions the DLL imports from msvcrt (tan, log10) come, under Wine,
// from Wine's own implementation; all of these agree with glibc on every value
// these renders feed them, so the outputs are bit-identical here. Microsoft's own msvcrt may differ from glibc in the
// last bit of tan or log10; there, a difference of up to 1e-6 would be
// libm, not a fault of ours.
// Discovery and preset-load in vorel.dll: the factory presets, the user
// folder under %APPDATA%, and a preset file loaded as on Linux.
TEST(WineHost, PresetsAreDiscoveredAndLoadedAsOnLinux) {
    const host_test::Run listed = run_windows({"presets", windows_path(WINDOWS_PLUGIN)});
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    const host_test::Run linux_listed = run_linux({"presets", VOREL_PLUGIN});
    ASSERT_EQ(linux_listed.exit_code, 0) << linux_listed.err;
    std::string out = listed.out;
    std::erase(out, '\r');  // the Windows console's line ends
    for (const char* line : {"file types: vorelpreset\n", "Factory presets (inside the plug-in, factory)\n",
                             "User presets (files, user): C:\\users\\", "\\AppData\\Roaming\\Ostrel\\Vorel\\Presets\n",
                             "hollow-mids", "Odd only (square-ish)"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    }
    const auto count = [](const std::string& text) { return text.substr(text.find("presets: "), 12); };
    EXPECT_EQ(count(out), count(linux_listed.out));

    const auto dir = host_test::work_dir("wine_presets");
    std::ofstream(dir / "mine.vorelpreset") << R"({"name":"Mine","params":{"tilt":{"f32":-3.0}},"fields":{}})";
    std::ofstream(dir / "short.vorelpreset") << R"({"name":"Short","params":{},"fields":{"vorel-gains":"[0,0]"}})";
    const host_test::Run refused =
        run_windows({"state", "save", windows_path(WINDOWS_PLUGIN), windows_path(dir / "x.state"), "--preset",
                     windows_path(dir / "short.vorelpreset")});
    EXPECT_NE(refused.exit_code, 0);
    EXPECT_TRUE(host_test::is_one_error_line(refused.err)) << refused.err;
    EXPECT_NE(refused.err.find("\"vorel-gains\" does not hold a valid value"), std::string::npos) << refused.err;
    ASSERT_EQ(run_windows({"state", "save", windows_path(WINDOWS_PLUGIN), windows_path(dir / "win.state"), "--preset",
                           windows_path(dir / "mine.vorelpreset")})
                  .exit_code,
              0);
    ASSERT_EQ(run_linux({"state", "save", VOREL_PLUGIN, (dir / "linux.state").string(), "--preset",
                         (dir / "mine.vorelpreset").string()})
                  .exit_code,
              0);
    EXPECT_EQ(host_test::file_bytes(dir / "win.state"), host_test::file_bytes(dir / "linux.state"));
}

TEST(WineHost, RenderMatchesLinuxBitForBit) {
    const auto dir = host_test::work_dir("wine_render");
    const offline::WavData input = host_test::bass_tone(48000, 96000);
    host_test::write_wav_file(dir / "in.wav", input);
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool surely_filters;  // the bands are engaged, not at 0 dB
    };
    const Case cases[] = {
        {"audio", {"--vary-blocks", "--set", "tilt=-6", "--set", "odd-even=4", "--stereo"}, false},
        {"midi",
         {"--set", "source=MIDI", "--set", "snap=Off", "--set", "tilt=-6", "--set", "between=-12", "--set",
          "odd-even=5", "--note-on", "0.2s:33", "--note-off", "1.5s:33"},
         true},
        {"preset",
         {"--preset", "telephone", "--set", "source=MIDI", "--note-on", "0.2s:33", "--note-off", "1.5s:33"},
         true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> windows = {"render", windows_path(WINDOWS_PLUGIN), windows_path(dir / "in.wav"),
                                            windows_path(dir / "win.wav")};
        std::vector<std::string> linux = {"render", VOREL_PLUGIN, (dir / "in.wav").string(),
                                          (dir / "linux.wav").string()};
        windows.insert(windows.end(), c.options.begin(), c.options.end());
        linux.insert(linux.end(), c.options.begin(), c.options.end());
        const host_test::Run w = run_windows(windows);
        ASSERT_EQ(w.exit_code, 0) << w.err;
        const host_test::Run l = run_linux(linux);
        ASSERT_EQ(l.exit_code, 0) << l.err;

        const offline::WavData a = host_test::read_wav_file(dir / "win.wav");
        const offline::WavData b = host_test::read_wav_file(dir / "linux.wav");
        ASSERT_EQ(a.samples.size(), b.samples.size());
        std::size_t differing = 0;
        double max_difference = 0.0;
        for (std::size_t i = 0; i < a.samples.size(); ++i) {
            if (a.samples[i] != b.samples[i]) ++differing;
            max_difference = std::fmax(max_difference, std::fabs(double{a.samples[i]} - double{b.samples[i]}));
        }
        EXPECT_EQ(differing, 0u) << c.name << ": " << differing << " of " << a.samples.size()
                                 << " samples differ, by at most " << max_difference;
        if (c.surely_filters) {
            // Otherwise the comparison would only show that both delay the input alike.
            constexpr std::size_t k_latency = 3224;
            double change = 0.0;
            for (std::size_t i = 0; i + k_latency < b.samples.size(); ++i) {
                change = std::fmax(change, std::fabs(b.samples[i + k_latency] - input.samples[i]));
            }
            EXPECT_GT(change, 0.05) << c.name;
        }
    }
}

// Detection from a sidechain file, and the notes sent, written as a MIDI file
// and as text: the same bytes from both builds.
TEST(WineHost, SidechainRenderAndNotesSentMatchLinux) {
    const auto dir = host_test::work_dir("wine_sidechain");
    host_test::write_wav_file(dir / "main.wav", host_test::silence(1, 48000, 96000));
    host_test::write_wav_file(dir / "side.wav", host_test::bass_tone(48000, 96000));
    const std::vector<std::string> options = {"--set", "detect=Sidechain", "--set", "tilt=-6"};
    for (const char* notes : {"notes.mid", "notes.txt"}) {
        const std::string win_notes = std::string("win-") + notes;
        const std::string linux_notes = std::string("linux-") + notes;
        std::vector<std::string> windows = {"render",
                                            windows_path(WINDOWS_PLUGIN),
                                            windows_path(dir / "main.wav"),
                                            windows_path(dir / "win.wav"),
                                            "--sidechain",
                                            windows_path(dir / "side.wav"),
                                            "--notes-out",
                                            windows_path(dir / win_notes)};
        std::vector<std::string> linux = {"render",
                                          VOREL_PLUGIN,
                                          (dir / "main.wav").string(),
                                          (dir / "linux.wav").string(),
                                          "--sidechain",
                                          (dir / "side.wav").string(),
                                          "--notes-out",
                                          (dir / linux_notes).string()};
        windows.insert(windows.end(), options.begin(), options.end());
        linux.insert(linux.end(), options.begin(), options.end());
        const host_test::Run w = run_windows(windows);
        ASSERT_EQ(w.exit_code, 0) << w.err;
        const host_test::Run l = run_linux(linux);
        ASSERT_EQ(l.exit_code, 0) << l.err;
        EXPECT_EQ(host_test::file_bytes(dir / "win.wav"), host_test::file_bytes(dir / "linux.wav")) << notes;
        const std::vector<uint8_t> sent = host_test::file_bytes(dir / linux_notes);
        // The tone (A1) was heard on the sidechain and its note sent.
        if (std::string(notes) == "notes.txt") {
            EXPECT_NE(std::string(sent.begin(), sent.end()).find(" on 33 A1\n"), std::string::npos);
        }
        EXPECT_EQ(host_test::file_bytes(dir / win_notes), sent) << notes;
    }
}

// Both tools take their arguments and name their files as UTF-8 on Windows,
// beyond what the ANSI code page holds: each writes into a folder named in
// Greek and Japanese, and reads back from it.
TEST(WineTools, NameFilesByUtf8Paths) {
    const std::string folder = "\xce\xb2\xce\xac\xcf\x83\xce\xb7 \xe9\x9f\xb3";  // "βάση 音"
    const std::filesystem::path dir = host_test::work_dir("wine_utf8") / folder;
    std::filesystem::create_directories(dir);
    struct Case {
        const char* program;
        std::vector<std::string> arguments;
        std::vector<const char*> written;
    };
    const Case cases[] = {
        {WINDOWS_HOST_EXE,
         {"render", windows_path(WINDOWS_PLUGIN), "--signal", "growl", windows_path(dir / "out.wav")},
         {"out.wav"}},
        {WINDOWS_HOST_EXE, {"state", "save", windows_path(WINDOWS_PLUGIN), windows_path(dir / "a.state")}, {"a.state"}},
        {WINDOWS_HOST_EXE, {"state", "load", windows_path(WINDOWS_PLUGIN), windows_path(dir / "a.state")}, {}},
        {WINDOWS_SCORE_EXE,
         {"--signal", "growl", "--write-wavs", windows_path(dir / "signals"), "--csv", windows_path(dir / "s.csv")},
         {"signals/growl.wav", "signals/growl.labels.csv", "s.csv"}},
        {WINDOWS_SCORE_EXE,
         {"--wav", windows_path(dir / "signals" / "growl.wav"), "--labels",
          windows_path(dir / "signals" / "growl.labels.csv")},
         {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> command = {c.program};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const host_test::Run r = run(host_test::wine_command({WINE, WINESERVER, WINE_PREFIX}, command));
        EXPECT_EQ(r.exit_code, 0) << c.arguments[0] << ": " << r.err;
        for (const char* file : c.written) {
            EXPECT_GT(host_test::file_bytes(dir / file).size(), 0u) << file;
        }
    }
}

// The Windows DLL under the same random host habits as on Linux.
TEST(WineHost, SurvivesAShortStress) {
    const host_test::Run r = run_windows({"stress", windows_path(WINDOWS_PLUGIN), "--seconds", "4", "--seed", "5"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("no findings"), std::string::npos) << r.out;
}

}  // namespace
