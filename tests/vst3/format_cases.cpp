/*
 * Builds vorel-host command lines for pairs of renders and checks that the two renders agree.
 * write_input puts in.wav and a sidechain side.wav into a directory. render_arguments turns a
 * RenderCase's options into a render command, replacing the @state, @sidechain and @notes
 * placeholders with paths in that directory, spelled by the PathText callback. expect_same_samples
 * compares two outputs sample by sample and checks that they differ from the delayed input.
 * expect_same_notes compares the note files byte by byte. A case naming @state reads the file at
 * state_path, so that file has to be written before such a case runs.
 */
#include "format_cases.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host_runner.hpp"

namespace format_cases {
namespace {

constexpr uint32_t k_rate = 48000;
// Two seconds at 48 kHz. The sidechain switches notes halfway, at frame 48000.
constexpr std::size_t k_frames = 96000;
// The sidechain plays E2 then G2 where the input plays A1.
constexpr double k_sidechain_hz[] = {82.40689, 97.99886};

// The notes file sits beside the render output with the same stem: out.wav gives out.notes. The
// extension is replaced on a copy.
std::filesystem::path notes_path(const std::filesystem::path& output) {
    return std::filesystem::path(output).replace_extension(".notes");
}

// A case writes notes only if "@notes" is one of its options.
bool writes_notes(const RenderCase& c) { return std::ranges::find(c.options, "@notes") != c.options.end(); }

// Notes and automation at frames that fall inside blocks of every size used.
std::vector<std::string> with_events(std::vector<std::string> options) {
    // For example 10001 = 19 × 512 + 273, so that change lands inside a 512-frame block. At 50001
    // a note-on and a note-off share one frame.
    const std::vector<std::string> events = {
        "--set",     "source=MIDI",      "--set",      "snap=Off",           "--note-on",  "9600:33",
        "--note-on", "50001:36",         "--note-off", "50001:33",           "--note-off", "90000:36",
        "--set-at",  "10001:tilt=-6",    "--set-at",   "30000:between=-12",  "--set-at",   "30001:odd-even=5",
        "--set-at",  "30001:tilt=3",     "--set-at",   "52345:harmonics=12", "--set-at",   "60000:bypass=On",
        "--set-at",  "61111:bypass=Off", "--set-at",   "70003:mix=40"};
    options.insert(options.end(), events.begin(), events.end());
    return options;
}

}  // namespace

const std::vector<RenderCase>& render_cases() {
    // The saved-state case skips with_events and adds only one mix change. The two sidechain and
    // detected-note cases also run without the MIDI events.
    static const std::vector<RenderCase> cases = {
        {"stereo, blocks of 512", with_events({"--stereo", "--block", "512"})},
        {"stereo, one frame at a time", with_events({"--stereo", "--block", "1"})},
        {"mono, blocks of 1 to 4096", with_events({"--mono", "--vary-blocks", "--block", "4096"})},
        {"from a saved state, blocks of 97",
         {"--stereo", "--block", "97", "--state", "@state", "--set-at", "20000:mix=50"}},
        {"detecting from the sidechain, blocks of 256",
         {"--stereo", "--block", "256", "--set", "detect=Sidechain", "--set", "tilt=-6", "--sidechain", "@sidechain",
          "--notes-out", "@notes"}},
        {"notes sent for the detected note, blocks of 1 to 4096",
         {"--mono", "--vary-blocks", "--block", "4096", "--set", "tilt=-6", "--notes-out", "@notes"}},
        {"notes sent for MIDI notes, one frame at a time",
         with_events({"--stereo", "--block", "1", "--notes-out", "@notes"})},
    };
    return cases;
}

std::vector<std::string> state_sets() {
    return {"--set", "tilt=-2.5 dB/oct", "--set", "between=-9", "--set", "width=35", "--set", "scale=Minor"};
}

void write_input(const std::filesystem::path& dir) {
    host_test::write_wav_file(dir / "in.wav", host_test::bass_tone(k_rate, k_frames));
    // side starts as a second bass_tone so it gets the input's length and format. Its samples are
    // then overwritten with a half-amplitude sine, E2 for indices below 48000 and G2 after.
    // Because the phase is accumulated, the switch does not jump.
    offline::WavData side = host_test::bass_tone(k_rate, k_frames);
    double phase = 0.0;
    for (std::size_t i = 0; i < side.samples.size(); ++i) {
        side.samples[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * phase));
        phase += k_sidechain_hz[i < k_frames / 2 ? 0 : 1] / k_rate;
    }
    host_test::write_wav_file(dir / "side.wav", side);
}

std::filesystem::path state_path(const std::filesystem::path& dir) { return dir / "saved.state"; }

std::vector<std::string> render_arguments(const RenderCase& c, const std::string& plugin,
                                          const std::filesystem::path& dir, const char* output,
                                          const PathText& path_text) {
    // The options follow the subcommand, the plug-in, the input and the output.
    std::vector<std::string> arguments = {"render", plugin, path_text(dir / "in.wav"), path_text(dir / output)};
    for (const std::string& option : c.options) {
        // Placeholders become paths. Every other option is passed as it is.
        arguments.push_back(option == "@state"       ? path_text(state_path(dir))
                            : option == "@sidechain" ? path_text(dir / "side.wav")
                            : option == "@notes"     ? path_text(notes_path(dir / output))
                                                     : option);
    }
    return arguments;
}

void expect_same_samples(const std::filesystem::path& a, const std::filesystem::path& b) {
    const offline::WavData x = host_test::read_wav_file(a);
    const offline::WavData y = host_test::read_wav_file(b);
    ASSERT_EQ(x.samples.size(), y.samples.size());
    std::size_t differing = 0;
    // Samples must match exactly, with no tolerance.
    for (std::size_t i = 0; i < x.samples.size(); ++i) differing += x.samples[i] != y.samples[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << differing << " of " << x.samples.size() << " samples differ";
    // Otherwise the comparison would only show that both delay the input alike.
    const offline::WavData input = host_test::read_wav_file(a.parent_path() / "in.wav");
    constexpr std::size_t k_latency = 3224;
    double change = 0.0;
    // Samples are interleaved, so (i + latency) × channels is the first channel of frame i +
    // latency. In stereo, frame 3224 is index 6448.
    for (std::size_t i = 0; i + k_latency < input.samples.size(); ++i) {
        const std::size_t at = (i + k_latency) * x.channels;
        change = std::fmax(change, std::fabs(double{x.samples[at]} - input.samples[i]));
    }
    EXPECT_GT(change, 0.05);
}

void expect_same_notes(const RenderCase& c, const std::filesystem::path& a, const std::filesystem::path& b) {
    // A case without @notes has no notes file to compare.
    if (!writes_notes(c)) return;
    const std::vector<uint8_t> x = host_test::file_bytes(notes_path(a));
    EXPECT_EQ(x, host_test::file_bytes(notes_path(b)));
    // An empty pair of files would match trivially.
    EXPECT_FALSE(x.empty());  // one line per note event
}

}  // namespace format_cases
