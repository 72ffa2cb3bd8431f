// The built plug-in's editor, embedded by vorel-host gui into a top-level X11
// window as a DAW embeds it, on a virtual display, with audio running.
#include <gtest/gtest.h>

#include "gui_runner.hpp"

namespace {

using gui_test::count_colour;

// Every run is checked for leaks (LeakSanitizer; in a build with
// AddressSanitizer its own): a leak fails the run.
host_test::Run run_gui(const std::vector<std::string>& options) {
    std::vector<std::string> command = {"env"};
    const std::string preload = LEAK_CHECK_PRELOAD;
    if (!preload.empty()) command.insert(command.end(), {"LD_PRELOAD=" + preload, "LSAN_OPTIONS=exitcode=23"});
    command.insert(command.end(), {VOREL_HOST_EXE, "gui", VOREL_PLUGIN});
    command.insert(command.end(), options.begin(), options.end());
    return gui_test::run_on_display(command);
}

// The editor's size in the host's last report, as "W x H".
std::string last_reported_size(const std::string& out) {
    const std::string tag = "editor: x11, ";
    const std::size_t at = out.rfind(tag);
    if (at == std::string::npos) return "";
    return out.substr(at + tag.size(), out.find('\n', at) - at - tag.size());
}

using gui_test::Shown;

Shown show(const std::string& name, const std::vector<std::string>& options) {
    return gui_test::show(name, options, run_gui,
                          [](const std::filesystem::path& path) { return path.string(); });
}

TEST(EditorGui, OpensAtItsDefaultSizeInThePaletteColours) {
    const Shown s = show("gui_default", {"--frames", "15"});
    EXPECT_EQ(last_reported_size(s.run.out), "1040 x 650");
    EXPECT_EQ(s.shot.width, 1040);
    EXPECT_EQ(s.shot.height, 650);
    gui_test::expect_palette_colours(s.shot);
}

// Without host timers the editor asks for main-thread callbacks instead and
// still draws its frames.
TEST(EditorGui, DrawsInAHostWithoutTimers) {
    const Shown s = show("gui_no_timers", {"--no-timer-support", "--frames", "15"});
    EXPECT_EQ(last_reported_size(s.run.out), "1040 x 650");
    EXPECT_GE(count_colour(s.shot, 0xFF0160), 4 * 26) << "the accent bar";
    EXPECT_GE(count_colour(s.shot, 0x090A0B), 10000) << "the canvas well";
}

TEST(EditorGui, TheHostsScaleFactorScalesTheWindow) {
    const Shown s = show("gui_scale", {"--scale", "1.5", "--frames", "10"});
    EXPECT_EQ(last_reported_size(s.run.out), "1560 x 975");
    EXPECT_EQ(s.shot.width, 1560);
    EXPECT_EQ(s.shot.height, 975);
    EXPECT_GE(count_colour(s.shot, 0xFF0160), 6 * 39) << "the accent bar, 1.5 times as large";
}

// The grip asks the host for the new size; the host resizes its window and
// confirms with set_size, which the editor must accept.
TEST(EditorGui, DraggingTheGripTowardsTheTopLeftStopsAtTheMinimum) {
    const Shown s = show("gui_grip_in", {"--drag-grip", "-400,-400", "--frames", "20"});
    EXPECT_EQ(last_reported_size(s.run.out), "960 x 610");
    EXPECT_EQ(s.shot.width, 960);
    EXPECT_EQ(s.shot.height, 610);
}

TEST(EditorGui, DraggingTheGripOutwardsGrowsEditorAndWindowTogether) {
    const Shown s = show("gui_grip_out", {"--drag-grip", "100,60", "--frames", "20"});
    EXPECT_GT(s.shot.width, 1040 + 60);
    EXPECT_GT(s.shot.height, 650 + 30);
    EXPECT_EQ(last_reported_size(s.run.out), std::to_string(s.shot.width) + " x " + std::to_string(s.shot.height));
}

// The editor's report lines, one per open editor each time the host reports.
int editor_reports(const std::string& out) {
    int count = 0;
    for (std::size_t at = out.find("editor: x11, "); at != std::string::npos; at = out.find("editor: x11, ", at + 1)) {
        ++count;
    }
    return count;
}

// Opening and closing windows, one instance's and several instances' at once,
// and the ways a host may end: nothing crashes and nothing is lost (in the
// sanitized builds also no freed memory is used and no data is raced for).
TEST(EditorGui, OpeningAndClosingLeaksNothing) {
    struct Ending {
        std::vector<std::string> options;
        int editors;  // open at once at the end
    };
    const std::vector<Ending> endings = {
        {{"--reopen", "3"}, 1},
        {{"--leave-open"}, 1},
        {{"--close-window-first"}, 1},
        {{"--instances", "3", "--reopen", "2"}, 3},
        {{"--instances", "2", "--leave-open"}, 2},
    };
    for (const Ending& ending : endings) {
        std::vector<std::string> options = {"--frames", "5"};
        options.insert(options.end(), ending.options.begin(), ending.options.end());
        std::string name;
        for (const std::string& o : ending.options) name += o + " ";
        const host_test::Run r = run_gui(options);
        EXPECT_EQ(r.exit_code, 0) << name << "\n" << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << name << "\n" << r.err;
        EXPECT_EQ(editor_reports(r.out), 2 * ending.editors) << name << "\n" << r.out;
    }
}

// Failures end as one line on stderr and a failed exit, before any window
// where the command line or the plug-in rules one out.
TEST(EditorGui, FailuresAreOneLine) {
    const std::vector<std::vector<std::string>> commands = {
        {"env", "-u", "DISPLAY", VOREL_HOST_EXE, "gui", VOREL_PLUGIN, "--frames", "2"},
        {VOREL_HOST_EXE, "gui", PROBE_PLUGIN, "--frames", "2"},  // a plug-in without an editor
        {VOREL_HOST_EXE, "gui", VOREL_PLUGIN, "--size", "1040"},
        {VOREL_HOST_EXE, "gui", VOREL_PLUGIN, "--drag-grip", "left"},
        {VOREL_HOST_EXE, "gui", VOREL_PLUGIN, "--scale", "0"},
        {VOREL_HOST_EXE, "gui", VOREL_PLUGIN, "--signal", "growl", "--input", "in.wav"},
        {VOREL_HOST_EXE, "gui", VOREL_PLUGIN, "in.wav"},
    };
    for (const std::vector<std::string>& command : commands) {
        const host_test::Run r = host_test::run(command);
        EXPECT_NE(r.exit_code, 0) << command[3];
        EXPECT_TRUE(host_test::is_one_error_line(r.err)) << command[3] << ": " << r.err;
    }
}

}  // namespace
