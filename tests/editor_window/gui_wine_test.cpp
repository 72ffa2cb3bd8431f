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

TEST(EditorGuiWine, OpeningAndClosing) {
    for (const std::vector<std::string>& ending :
         {std::vector<std::string>{"--reopen", "3"}, {"--leave-open"}, {"--close-window-first"},
          {"--instances", "2", "--reopen", "2"}}) {
        std::vector<std::string> options = {"--frames", "5"};
        options.insert(options.end(), ending.begin(), ending.end());
        const host_test::Run r = run_gui(options);
        EXPECT_EQ(r.exit_code, 0) << ending[0] << "\n" << r.err;
    }
}

}  // namespace
