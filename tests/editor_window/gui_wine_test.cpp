// The Windows build's editor (vorel.dll in vorel-host.exe) under Wine on a
// virtual X display: the Win32 child window, WGL, the message-driven frames,
// the grip and the window's lifecycle.
#include <gtest/gtest.h>

#include "gui_runner.hpp"

namespace {

// Wine sees the whole Unix file system as drive Z:.
std::string windows_path(const std::filesystem::path& path) { return "Z:" + path.string(); }

std::vector<std::string> gui_command(const std::vector<std::string>& options) {
    std::vector<std::string> command = {WINDOWS_HOST_EXE, "gui", windows_path(WINDOWS_PLUGIN)};
    command.insert(command.end(), options.begin(), options.end());
    return host_test::wine_command({WINE, WINESERVER, WINE_PREFIX}, command);
}

host_test::Run run_gui(const std::vector<std::string>& options) {
    return gui_test::run_on_display(gui_command(options));
}

bool reports_size(const std::string& out, const std::string& size) {
    return out.rfind("editor: win32, " + size) != std::string::npos;
}

// A gui run and the editor's picture, read on the X side.
struct Shown {
    host_test::Run run;
    std::optional<gui_test::Image> shot;
};

// Wine draws the editor's OpenGL into an off-screen X window of its own and
// copies it onto the screen after each buffer swap. Debian's Wine 8 leaves
// the child window's X drawable at 0, so that copy fails and neither the
// screen nor PrintWindow shows the editor. So the host runs with `options`
// until its window is closed, and wine-gl-shot reads the editor's pixels from
// the off-screen window once it has drawn 15 frames at `size` (WxH), then
// closes the host's window as a user does.
Shown show(const std::string& name, const std::string& size, const std::vector<std::string>& options) {
    const std::filesystem::path path = host_test::work_dir(name) / "editor.png";
    std::vector<std::string> command = {WINE_GL_SHOT,         "--size", size,          "--frames", "15", "--close",
                                        "Vorel - vorel-host", "--out",  path.string(), "--"};
    const std::vector<std::string> gui = gui_command(options);
    command.insert(command.end(), gui.begin(), gui.end());
    Shown shown{gui_test::run_on_display(command), gui_test::read_png(path)};
    EXPECT_EQ(shown.run.exit_code, 0) << shown.run.err;
    EXPECT_TRUE(shown.shot) << path;
    return shown;
}

TEST(EditorGuiWine, OpensAtItsDefaultSizeInThePaletteColours) {
    const Shown s = show("gui_wine_default", "1040x650", {});
    EXPECT_TRUE(reports_size(s.run.out, "1040 x 650")) << s.run.out;
    ASSERT_TRUE(s.shot);
    EXPECT_EQ(s.shot->width, 1040);
    EXPECT_EQ(s.shot->height, 650);
    gui_test::expect_palette_colours(*s.shot);
}

// The editor's OpenGL surface follows it to the new size and draws there.
TEST(EditorGuiWine, DraggingTheGripTowardsTheTopLeftStopsAtTheMinimum) {
    const Shown s = show("gui_wine_grip", "960x610", {"--drag-grip", "-400,-400"});
    EXPECT_TRUE(reports_size(s.run.out, "960 x 610")) << s.run.out;
    ASSERT_TRUE(s.shot);
    EXPECT_GE(gui_test::count_colour(*s.shot, 0xFF0160), 4 * 26) << "the accent bar";
}

// A project saved on a larger screen opens within the work area of this one
// (1920 x 1200); the undo button takes back a stroke, which the host learns
// as a second change of the saved state.
TEST(EditorGuiWine, ASavedSizeOpensWithinTheScreenAndTheUndoButtonWorks) {
    const std::filesystem::path state = host_test::work_dir("gui_wine_large_saved") / "large.state";
    gui_test::write_state_file(state, gui_test::k_large_editor_state);
    const host_test::Run large = run_gui({"--state", windows_path(state), "--frames", "10"});
    ASSERT_EQ(large.exit_code, 0) << large.err;
    EXPECT_TRUE(reports_size(large.out, "1920 x 1200")) << large.out;

    const host_test::Run undone =
        run_gui({"--drag", gui_test::k_canvas_stroke, "--drag", gui_test::k_undo_click, "--frames", "10"});
    ASSERT_EQ(undone.exit_code, 0) << undone.err;
    EXPECT_EQ(gui_test::report_line(undone.out, "state marked dirty: "), "2");
}

// The host's own screenshot pictures the editor or fails; it never passes our
// background off as the editor (here PrintWindow and BitBlt both miss it).
TEST(EditorGuiWine, TheHostsScreenshotPicturesTheEditorOrFails) {
    const std::filesystem::path path = host_test::work_dir("gui_wine_screenshot") / "editor.png";
    const host_test::Run r = run_gui({"--frames", "10", "--screenshot", windows_path(path)});
    const std::optional<gui_test::Image> shot = gui_test::read_png(path);
    if (r.exit_code == 0) {
        ASSERT_TRUE(shot) << path;
        EXPECT_GE(gui_test::count_colour(*shot, 0xFF0160), 4 * 26) << "the accent bar";
    } else {
        EXPECT_NE(r.err.find("vorel-host: cannot read the window's pixels back"), std::string::npos) << r.err;
        EXPECT_FALSE(shot) << path;
    }
}

// As a DAW with a stopped transport that never flushes, then plays in large
// blocks: the drag of Tilt is there at once and reaches the host as one
// gesture; a click leaves the keyboard with the host; a stroke on the canvas
// marks the state dirty once.
TEST(EditorGuiWine, ALazyHostGetsTheDragTheKeyboardAndTheDirtyState) {
    const host_test::Run r = run_gui({"--click", gui_test::k_tilt_dial, "--drag", gui_test::k_tilt_up_90, "--drag",
                                      gui_test::k_canvas_stroke, "--stopped-frames", "40", "--flush-every", "0",
                                      "--block", "8192", "--frames", "55"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NEAR(gui_test::leading_number(gui_test::report_line(r.out, "param Tilt: ")), 12.0, 1e-4) << r.out;
    const std::string edits = gui_test::report_line(r.out, "edits Tilt: ");
    EXPECT_EQ(edits.rfind("1 begin, ", 0), 0u) << edits;
    EXPECT_NE(edits.find(" values, 1 end, in order; last "), std::string::npos) << edits;
    EXPECT_EQ(gui_test::report_line(r.out, "keyboard focus: "), "host");
    EXPECT_EQ(gui_test::report_line(r.out, "state marked dirty: "), "1");
}

// The preset menu, walked by the pointer, loads Parallel grit, which sets Mix to 50 %.
TEST(EditorGuiWine, ThePresetMenuLoadsAPreset) {
    const host_test::Run r =
        run_gui({"--click", gui_test::k_preset_name, "--click", gui_test::k_factory_presets, "--click",
                 gui_test::k_bass_tag, "--click", gui_test::k_parallel_grit, "--frames", "20"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NEAR(gui_test::leading_number(gui_test::report_line(r.out, "param Mix: ")), 50.0, 1e-4) << r.out;
}

// A click on a value field starts typing, which takes the keyboard from the
// host's window; the lazy host above shows a click on a dial leaves it there.
TEST(EditorGuiWine, TypingIntoAValueFieldTakesTheKeyboard) {
    const host_test::Run r = run_gui({"--click", gui_test::k_tilt_field, "--frames", "10"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(gui_test::report_line(r.out, "keyboard focus: "), "editor");
}

TEST(EditorGuiWine, OpeningAndClosingOneOrSeveralInstances) {
    for (const std::vector<std::string>& ending : {std::vector<std::string>{"--reopen", "3"},
                                                   {"--leave-open"},
                                                   {"--close-window-first"},
                                                   {"--instances", "2", "--reopen", "2"}}) {
        std::vector<std::string> options = {"--frames", "5"};
        options.insert(options.end(), ending.begin(), ending.end());
        const host_test::Run r = run_gui(options);
        EXPECT_EQ(r.exit_code, 0) << ending[0] << "\n" << r.err;
    }
}

}  // namespace
