// The VST 3 bundle and the CLAP build, each run by vorel-host as a DAW runs
// it: for the same state, input, sidechain, notes and parameter changes at
// the same frames they render the same samples bit for bit and send the same
// notes at the same frames, whatever the blocks, and a state saved by either
// loads into the other unchanged.
#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "format_cases.hpp"
#include "host_runner.hpp"

namespace {

host_test::Run run_host(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), VOREL_HOST_EXE);
    return host_test::run(arguments);
}

std::string native(const std::filesystem::path& path) { return path.string(); }

void save_state(const std::string& plugin, const std::filesystem::path& path) {
    std::vector<std::string> save = {"state", "save", plugin, path.string()};
    for (const std::string& set : format_cases::state_sets()) save.push_back(set);
    const host_test::Run r = run_host(save);
    ASSERT_EQ(r.exit_code, 0) << r.err;
}

TEST(FormatIdentity, RendersTheClapBuildsSamples) {
    const auto dir = host_test::work_dir("format_render");
    format_cases::write_input(dir);
    save_state(VOREL_PLUGIN, format_cases::state_path(dir));
    for (const format_cases::RenderCase& c : format_cases::render_cases()) {
        SCOPED_TRACE(c.name);
        for (const auto& [plugin, output] : {std::pair{VOREL_PLUGIN, "clap.wav"}, {VOREL_VST3_BUNDLE, "vst3.wav"}}) {
            const host_test::Run r = run_host(format_cases::render_arguments(c, plugin, dir, output, native));
            ASSERT_EQ(r.exit_code, 0) << r.err;
        }
        format_cases::expect_same_samples(dir / "clap.wav", dir / "vst3.wav");
        format_cases::expect_same_notes(c, dir / "clap.wav", dir / "vst3.wav");
    }
}

TEST(FormatIdentity, StatesMoveBetweenFormats) {
    const auto dir = host_test::work_dir("format_state");
    const std::string clap_state = (dir / "clap.state").string();
    const std::string vst3_state = (dir / "vst3.state").string();
    save_state(VOREL_PLUGIN, clap_state);
    // CLAP to VST 3 and back, byte for byte.
    for (const auto& [plugin, from, to] :
         {std::tuple{VOREL_VST3_BUNDLE, clap_state, vst3_state}, {VOREL_PLUGIN, vst3_state, clap_state}}) {
        const host_test::Run r = run_host({"state", "load", plugin, from, "--resave", to});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(host_test::file_bytes(from), host_test::file_bytes(to)) << plugin;
    }
    // A cut state is refused by both alike.
    const std::vector<uint8_t> saved = host_test::file_bytes(clap_state);
    const auto damaged = dir / "damaged.state";
    std::ofstream(damaged, std::ios::binary)
        .write(reinterpret_cast<const char*>(saved.data()), static_cast<std::streamsize>(saved.size() - 3));
    for (const char* plugin : {VOREL_PLUGIN, VOREL_VST3_BUNDLE}) {
        const host_test::Run r = run_host({"state", "load", plugin, damaged.string()});
        EXPECT_NE(r.exit_code, 0) << plugin;
        EXPECT_TRUE(host_test::is_one_error_line(r.err)) << r.err;
    }
}

}  // namespace
