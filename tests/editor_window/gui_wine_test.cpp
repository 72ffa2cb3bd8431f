// The Windows build's editor (vorel.dll in vorel-host.exe) under Wine on a
// virtual X display: the Win32 child window, WGL, the message-driven frames,
// the grip and the window's lifecycle.
#include <gtest/gtest.h>

#include "gui_runner.hpp"

namespace {


// Wine sees the whole Unix file system as drive Z:.
std::string windows_path(const std::filesystem::path& path) { return "Z:" + path.string(); }

host_test::Run run_gui(const std::vector<std::string>& options) {
    std::vector<std::string> command = {"env",          "WINEPREFIX=" WINE_PREFIX, "WINEDEBUG=-all",
                                        "WINEDLLOVERRIDES=mscoree,mshtml=", WINE, WINDOWS_HOST_EXE,
                                        "gui",          windows_path(WINDOWS_PLUGIN)};
    command.insert(command.end(), options.begin(), options.end());
    return gui_test::run_on_display(command);
}

bool reports_size(const std::string& out, const std::string& size) {
    return out.rfind("editor: win32, " + size) != std::string::npos;
}

using gui_test::Shown;

Shown show(const std::string& name, const std::vector<std::string>& options) {
    return gui_test::show(name, options, run_gui, windows_path);
}

TEST(EditorGuiWine, OpensAtItsDefaultSize) {
    const Shown s = show("gui_wine_default", {"--frames", "15"});
    EXPECT_TRUE(reports_size(s.run.out, "1040 x 650")) << s.run.out;
    EXPECT_EQ(s.shot.width, 1040);
    EXPECT_EQ(s.shot.height, 650);
    if (gui_test::count_colour(s.shot, 0xFF0160) == 0) {
        // Wine 8 draws OpenGL in a child window into an off-screen X drawable
        // and never gets it onto the screen or into the window's GDI surface,
        // which is all BitBlt and PrintWindow can read: the host's background
        // shows where the editor is. The editor's frames do run (see the grip).
        GTEST_SKIP() << "Wine shows no OpenGL drawn into child windows; the pixels cannot be checked here";
    }
    EXPECT_GE(gui_test::count_colour(s.shot, 0xFF0160), 4 * 26);
}

TEST(EditorGuiWine, DraggingTheGripTowardsTheTopLeftStopsAtTheMinimum) {
    const Shown s = show("gui_wine_grip", {"--drag-grip", "-400,-400", "--frames", "20"});
    EXPECT_TRUE(reports_size(s.run.out, "960 x 610")) << s.run.out;
    EXPECT_EQ(s.shot.width, 960);
    EXPECT_EQ(s.shot.height, 610);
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

// A click on a value field starts typing, which takes the keyboard from the
// host's window; the lazy host above shows a click on a dial leaves it there.
TEST(EditorGuiWine, TypingIntoAValueFieldTakesTheKeyboard) {
    const host_test::Run r = run_gui({"--click", gui_test::k_tilt_field, "--frames", "10"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(gui_test::report_line(r.out, "keyboard focus: "), "editor");
}

TEST(EditorGuiWine, OpeningAndClosingWithinOneInstance) {
    for (const std::vector<std::string>& ending :
         {std::vector<std::string>{"--reopen", "3"}, {"--leave-open"}, {"--close-window-first"}}) {
        std::vector<std::string> options = {"--frames", "5"};
        options.insert(options.end(), ending.begin(), ending.end());
        const host_test::Run r = run_gui(options);
        EXPECT_EQ(r.exit_code, 0) << ending[0] << "\n" << r.err;
    }
}

}  // namespace
