// The Windows VST 3 bundle under Wine, run by vorel-host.exe: it renders the
// samples of the Windows CLAP build, and exchanges states with the Linux
// build byte for byte. (Between the systems, renders may differ in the last
// bits where the mathematics libraries do, as host_wine_tests explains.)
#include <gtest/gtest.h>

#include "format_cases.hpp"
#include "host_runner.hpp"

namespace {

// Wine sees the whole Unix file system as drive Z:.
std::string windows_path(const std::filesystem::path& path) { return "Z:" + path.string(); }

host_test::Run run_windows(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), WINDOWS_HOST_EXE);
    return host_test::run(host_test::wine_command({WINE, WINESERVER, WINE_PREFIX}, arguments));
}

host_test::Run run_linux(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), VOREL_HOST_EXE);
    return host_test::run(arguments);
}

TEST(WineFormatIdentity, RendersTheClapBuildsSamples) {
    const auto dir = host_test::work_dir("wine_format_render");
    format_cases::write_input(dir);
    std::vector<std::string> save = {"state", "save", VOREL_PLUGIN, format_cases::state_path(dir).string()};
    for (const std::string& set : format_cases::state_sets()) save.push_back(set);
    ASSERT_EQ(run_linux(save).exit_code, 0);
    for (const format_cases::RenderCase& c : format_cases::render_cases()) {
        SCOPED_TRACE(c.name);
        for (const auto& [plugin, output] :
             {std::pair{WINDOWS_PLUGIN, "clap.wav"}, {WINDOWS_VST3_BUNDLE, "vst3.wav"}}) {
            const host_test::Run r =
                run_windows(format_cases::render_arguments(c, windows_path(plugin), dir, output, windows_path));
            ASSERT_EQ(r.exit_code, 0) << r.err;
        }
        format_cases::expect_same_samples(dir / "clap.wav", dir / "vst3.wav");
        format_cases::expect_same_notes(c, dir / "clap.wav", dir / "vst3.wav");
    }
}

TEST(WineFormatIdentity, StatesMoveBetweenSystemsAndFormats) {
    const auto dir = host_test::work_dir("wine_format_state");
    const auto linux_state = dir / "linux.state";
    const auto windows_state = dir / "windows.state";
    std::vector<std::string> save = {"state", "save", VOREL_PLUGIN, linux_state.string()};
    for (const std::string& set : format_cases::state_sets()) save.push_back(set);
    ASSERT_EQ(run_linux(save).exit_code, 0);
    const host_test::Run r = run_windows({"state", "load", windows_path(WINDOWS_VST3_BUNDLE), windows_path(linux_state),
                                          "--resave", windows_path(windows_state)});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(host_test::file_bytes(linux_state), host_test::file_bytes(windows_state));
}

}  // namespace
