// The built plug-in's editor, embedded by vorel-host gui into a top-level X11
// window as a DAW embeds it, on a virtual display, with audio running.
#include <filesystem>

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
    return gui_test::show(name, options, run_gui, [](const std::filesystem::path& path) { return path.string(); });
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

// A host that embeds as an XEmbed socket does (GTK hosts, Ardour among them)
// holds the editor's request to map its window, and maps it only when the
// window's _XEMBED_INFO asks for it: the editor shows there too.
TEST(EditorGui, ShowsInAnXEmbedSocket) {
    const Shown s = show("gui_xembed", {"--xembed", "--frames", "15"});
    EXPECT_EQ(last_reported_size(s.run.out), "1040 x 650");
    gui_test::expect_palette_colours(s.shot);
}

// A scale factor given before the editor opens, or while it is open (the
// editor then asks the host for its new size): it draws at that scale.
TEST(EditorGui, TheHostsScaleFactorScalesTheWindow) {
    const std::vector<std::vector<std::string>> cases = {{"--scale", "1.5", "--frames", "10"},
                                                         {"--frames", "5", "--rescale", "1.5"}};
    for (const std::vector<std::string>& options : cases) {
        const Shown s = show("gui_scale", options);
        EXPECT_EQ(last_reported_size(s.run.out), "1560 x 975") << options[0];
        EXPECT_EQ(s.shot.width, 1560) << options[0];
        EXPECT_EQ(s.shot.height, 975) << options[0];
        EXPECT_GE(count_colour(s.shot, 0xFF0160), 6 * 39) << options[0] << ": the accent bar, 1.5 times as large";
    }
}

// The grip asks the host for the new size; the host resizes its window and
// confirms with set_size, which the editor must accept.
TEST(EditorGui, DraggingTheGripTowardsTheTopLeftStopsAtTheMinimum) {
    const Shown s = show("gui_grip_in", {"--drag-grip", "-400,-400", "--frames", "20"});
    EXPECT_EQ(last_reported_size(s.run.out), "960 x 610");
    EXPECT_EQ(s.shot.width, 960);
    EXPECT_EQ(s.shot.height, 610);
}

// A project saved on a larger screen: the window opens within this one
// (the display's 1920 x 1200, which has no panels), never below the minimum.
TEST(EditorGui, ASavedSizeLargerThanTheScreenOpensAtTheScreensSize) {
    const std::filesystem::path state = host_test::work_dir("gui_large_saved_state") / "large.state";
    gui_test::write_state_file(state, gui_test::k_large_editor_state);
    const Shown s = show("gui_large_saved", {"--state", state.string(), "--frames", "10"});
    EXPECT_EQ(last_reported_size(s.run.out), "1920 x 1200");
    EXPECT_EQ(s.shot.width, 1920);
    EXPECT_EQ(s.shot.height, 1200);
    gui_test::expect_palette_colours(s.shot);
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

using gui_test::k_canvas_stroke;
using gui_test::k_hollow;
using gui_test::k_tilt_dial;
using gui_test::k_tilt_field;
using gui_test::k_tilt_up_90;
using gui_test::k_undo_click;
using gui_test::leading_number;
using gui_test::report_line;

// A DAW that processes nothing while its transport is stopped and flushes
// parameters late or never: a drag of Tilt 90 px up still moves it by 12 dB
// at once (what the host reads, and so what a project saved now keeps), and
// the host gets one gesture for it whenever it lets the plug-in hand it over.
TEST(EditorGui, ALazyHostGetsEveryDragWholeAndAtOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool handed_over;
    };
    const Case cases[] = {
        {"stopped, then playing in large blocks, never flushing",
         {"--stopped-frames", "30", "--flush-every", "0", "--block", "8192", "--frames", "45"},
         true},
        {"stopped, flushing every 10 frames",
         {"--stopped-frames", "1000000", "--flush-every", "10", "--frames", "45"},
         true},
        {"stopped, never flushing", {"--stopped-frames", "1000000", "--flush-every", "0", "--frames", "30"}, false},
        {"playing, with timers but no fd support", {"--no-fd-support", "--frames", "30"}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> options = {"--drag", k_tilt_up_90};
        options.insert(options.end(), c.options.begin(), c.options.end());
        const host_test::Run r = run_gui(options);
        ASSERT_EQ(r.exit_code, 0) << c.name << "\n" << r.err;
        EXPECT_NEAR(leading_number(report_line(r.out, "param Tilt: ")), 12.0, 1e-4) << c.name << "\n" << r.out;
        const std::string edits = report_line(r.out, "edits Tilt: ");
        if (!c.handed_over) {
            EXPECT_EQ(edits, "") << c.name;
            continue;
        }
        EXPECT_EQ(edits.rfind("1 begin, ", 0), 0u) << c.name << ": " << edits;
        EXPECT_NE(edits.find(" values, 1 end, in order; last "), std::string::npos) << c.name << ": " << edits;
        EXPECT_NEAR(leading_number(edits.substr(edits.find("last ") + 5)), 12.0, 1e-4) << c.name << ": " << edits;
    }
}

// The host learns that the saved state changed once per finished edit of the
// drawn gains or the window size, and never for a parameter, which it sees itself.
TEST(EditorGui, MarksTheStateDirtyOncePerFinishedEditThatIsNoParameter) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* marks;
    };
    const Case cases[] = {
        {"a stroke on the canvas", {"--drag", k_canvas_stroke}, "1"},
        {"a shape", {"--click", k_hollow}, "1"},
        {"the grip", {"--drag-grip", "40,20"}, "1"},
        {"a stroke, then the grip", {"--drag", k_canvas_stroke, "--drag-grip", "40,20"}, "2"},
        {"a knob", {"--drag", k_tilt_up_90}, "0"},
        {"a stroke, then the undo button", {"--drag", k_canvas_stroke, "--drag", k_undo_click}, "2"},
        {"the undo button with nothing to undo", {"--drag", k_undo_click}, "0"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> options = {"--frames", "10"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        const host_test::Run r = run_gui(options);
        ASSERT_EQ(r.exit_code, 0) << c.name << "\n" << r.err;
        EXPECT_EQ(report_line(r.out, "state marked dirty: "), c.marks) << c.name;
    }
}

// The preset menu, opened and walked by the pointer, loads a factory preset:
// Parallel grit blends half and half, and the host is sent the new Mix.
TEST(EditorGui, ThePresetMenuLoadsAPreset) {
    using namespace gui_test;
    const host_test::Run r = run_gui({"--click", k_preset_name, "--click", k_factory_presets, "--click", k_bass_tag,
                                      "--click", k_parallel_grit, "--frames", "20"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NEAR(leading_number(report_line(r.out, "param Mix: ")), 50.0, 1e-4) << r.out;
    EXPECT_EQ(report_line(r.out, "edits Mix: ").rfind("1 begin, 1 values, 1 end, in order;", 0), 0u) << r.out;
}

// A click on a control leaves the keyboard with the host (its shortcuts keep
// working); only typing into a value field takes it.
TEST(EditorGui, OnlyTypingTakesTheKeyboardFromTheHost) {
    const host_test::Run knob = run_gui({"--click", k_tilt_dial, "--drag", k_tilt_up_90, "--frames", "10"});
    ASSERT_EQ(knob.exit_code, 0) << knob.err;
    EXPECT_EQ(report_line(knob.out, "keyboard focus: "), "host");
    const host_test::Run field = run_gui({"--click", k_tilt_field, "--frames", "10"});
    ASSERT_EQ(field.exit_code, 0) << field.err;
    EXPECT_EQ(report_line(field.out, "keyboard focus: "), "editor");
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
