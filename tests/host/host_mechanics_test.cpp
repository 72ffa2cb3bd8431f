// The host's own mechanics, checked exactly on the probe plug-in: a delay of
// 10 frames that adds a unit impulse at the frame of every note-on.
#include <gtest/gtest.h>

#include "host_runner.hpp"

namespace {

using host_test::run;

// The probe's delay: an impulse added at frame f comes out at frame f + 10.
constexpr uint32_t k_probe_latency = 10;
// At 1000 Hz a time in seconds is a round frame count, so 1.5s is frame 1500.
constexpr uint32_t k_rate = 1000;

// Frames where the first channel holds a note mark.
std::vector<std::size_t> marked_frames(const offline::WavData& wav) {
    std::vector<std::size_t> frames;
    // Samples are interleaved, so frame f's first channel sits at f * channels. On silent input,
    // the only non-zero samples are the probe's impulses.
    for (std::size_t f = 0; f * wav.channels < wav.samples.size(); ++f) {
        if (wav.samples[f * wav.channels] != 0.0f) frames.push_back(f);
    }
    return frames;
}

// The input is 3000 frames of stereo silence at 1000 Hz. The host turns note names and times in
// seconds into frames: 511:C2 falls on 511 and 1.5s:F1 on 1500.
TEST(HostMechanics, NotesArriveOnTheirFrameWhateverTheBlocks) {
    const auto dir = host_test::work_dir("notes_on_frames");
    host_test::write_wav_file(dir / "in.wav", host_test::silence(2, k_rate, 3000));
    // On and across block edges of 512, a name, seconds, and notes past the end (never sent).
    const std::vector<std::string> notes = {"--note-on", "0:36",      "--note-on", "511:C2",     "--note-on",
                                            "512:60",    "--note-on", "1.5s:F1",   "--note-off", "1600:60",
                                            "--note-on", "2999:1",    "--note-on", "3000:40"};
    // The note-off adds no mark. The note at 2999 is absent because 2999 + 10 falls past the
    // 3000-frame output.
    const std::vector<std::size_t> expected = {0 + k_probe_latency, 511 + k_probe_latency, 512 + k_probe_latency,
                                               1500 + k_probe_latency};
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::size_t> marks;
    };
    // Blocks of 512, blocks of 97 that vary and single frames must all place the marks the same
    // way. With --trim-latency the output is moved back by the latency, so marks sit on the note
    // frames themselves and the one at 2999 comes into range.
    const Case cases[] = {
        {"fixed", {"--block", "512"}, expected},
        {"varying", {"--block", "97", "--vary-blocks"}, expected},
        {"single frames", {"--block", "1"}, expected},
        {"trimmed", {"--trim-latency"}, {0, 511, 512, 1500, 2999}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> command = {VOREL_HOST_EXE, "render", PROBE_PLUGIN, (dir / "in.wav").string(),
                                            (dir / "out.wav").string()};
        command.insert(command.end(), notes.begin(), notes.end());
        command.insert(command.end(), c.options.begin(), c.options.end());
        const host_test::Run r = run(command);
        ASSERT_EQ(r.exit_code, 0) << c.name << ": " << r.err;
        const offline::WavData out = host_test::read_wav_file(dir / "out.wav");
        EXPECT_EQ(out.samples.size(), 3000u * 2) << c.name;
        EXPECT_EQ(marked_frames(out), c.marks) << c.name;
        // Every run prints the plug-in's reported latency on stdout.
        EXPECT_NE(r.out.find("latency: 10 samples"), std::string::npos) << r.out;
    }
}

// Each file has one non-zero frame at 20, which comes out at 30 after the delay. Going from mono
// to stereo copies the channel to both sides, and going from stereo to mono averages them: (0.5 +
// 0.25) / 2 = 0.375.
TEST(HostMechanics, FitsFileChannelsToTheLayout) {
    const auto dir = host_test::work_dir("layouts");
    offline::WavData stereo = host_test::silence(2, k_rate, 100);
    stereo.samples[2 * 20] = 0.5f;
    stereo.samples[2 * 20 + 1] = 0.25f;
    host_test::write_wav_file(dir / "stereo.wav", stereo);
    offline::WavData mono = host_test::silence(1, k_rate, 100);
    mono.samples[20] = 0.75f;
    host_test::write_wav_file(dir / "mono.wav", mono);

    struct Case {
        const char* input;
        const char* layout;  // empty: as the file
        uint16_t channels;
        std::vector<float> frame_30;
        const char* layout_name;
    };
    const Case cases[] = {
        {"stereo.wav", "", 2, {0.5f, 0.25f}, "layout: Stereo (2 in, 2 out)"},
        {"mono.wav", "", 1, {0.75f}, "layout: Mono (1 in, 1 out)"},
        {"mono.wav", "--stereo", 2, {0.75f, 0.75f}, "layout: Stereo"},
        {"stereo.wav", "--mono", 1, {0.375f}, "layout: Mono"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> command = {VOREL_HOST_EXE, "render", PROBE_PLUGIN, (dir / c.input).string(),
                                            (dir / "out.wav").string()};
        // An empty layout adds no option, so the host takes the file's own channel count.
        if (*c.layout != '\0') command.push_back(c.layout);
        const host_test::Run r = run(command);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.out.find(c.layout_name), std::string::npos) << r.out;
        const offline::WavData out = host_test::read_wav_file(dir / "out.wav");
        ASSERT_EQ(out.channels, c.channels) << c.input << " " << c.layout;
        // Start of frame 30 in the interleaved output: (20 + 10) * channels, which is 60 for
        // stereo.
        const std::size_t at = (20 + k_probe_latency) * c.channels;
        EXPECT_EQ(std::vector<float>(out.samples.begin() + at, out.samples.begin() + at + c.channels), c.frame_30);
    }
}

// The file says 44100 Hz but --rate=96000 wins. The output keeps its 500 frames, and 0.001 s at
// 96000 Hz is frame 96, which the probe moves to 106.
TEST(HostMechanics, RendersAtTheRateItIsTold) {
    const auto dir = host_test::work_dir("rate");
    host_test::write_wav_file(dir / "in.wav", host_test::silence(1, 44100, 500));
    const host_test::Run r = run({VOREL_HOST_EXE, "render", PROBE_PLUGIN, (dir / "in.wav").string(),
                                  (dir / "out.wav").string(), "--rate=96000", "--note-on", "0.001s:30"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const offline::WavData out = host_test::read_wav_file(dir / "out.wav");
    EXPECT_EQ(out.sample_rate, 96000u);
    EXPECT_EQ(out.samples.size(), 500u);
    EXPECT_EQ(marked_frames(out), std::vector<std::size_t>{96 + k_probe_latency});
}

// --signal takes the place of the input file. The named signal renders in mono, and 25600 samples
// at 8000 Hz are 3.2 s.
TEST(HostMechanics, BuiltInTestSignal) {
    const auto dir = host_test::work_dir("signal");
    const host_test::Run r = run({VOREL_HOST_EXE, "render", PROBE_PLUGIN, "--signal", "808 slide",
                                  (dir / "out.wav").string(), "--rate", "8000"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const offline::WavData out = host_test::read_wav_file(dir / "out.wav");
    EXPECT_EQ(out.channels, 1);
    EXPECT_EQ(out.sample_rate, 8000u);
    EXPECT_EQ(out.samples.size(), 25600u);  // 3.2 s
}

}  // namespace
