// The editor as a whole: its first frame, what survives closing the window,
// the redraw request and the resize grip.
#include <gtest/gtest.h>

#include "editor_harness.hpp"

namespace vorel::editor::test {
namespace {

TEST(EditorWindow, ANewInstanceShowsTheMainViewTheIntroAndNoNote) {
    EditorHarness harness;
    const ui::FrameRequest request = harness.frame();
    EXPECT_EQ(request.redraw_after_ns, 40'000'000u);
    EXPECT_FALSE(request.resize.has_value());
    EXPECT_FALSE(harness.state().advanced);
    EXPECT_EQ(harness.state().hint, k_intro_text);
    EXPECT_EQ(k_intro_text.size(), 94u);
    EXPECT_EQ(harness.state().readout.level_in[0], -120.0f);
    EXPECT_FALSE(harness.state().readout.note.has_value());
    EXPECT_TRUE(harness.take_edits().empty());
}

TEST(EditorWindow, TheLayoutStacksHeaderBodyAndControls) {
    EditorHarness harness;
    harness.frame();
    const ItemRect canvas = harness.item("canvas");
    EXPECT_EQ(canvas.max.y - canvas.min.y, 330.0f);
    EXPECT_LT(harness.item("MAIN").max.y, canvas.min.y);
    EXPECT_LT(canvas.max.y, harness.item("Tilt").min.y);
    // The canvas card fills the row up to the panel's 8 px margin, 14 px inside it.
    EXPECT_EQ(canvas.max.x, EditorHarness::k_window.x - 8.0f - 14.0f);
    EXPECT_LT(harness.item("FLAT").max.x, canvas.min.x);
}

// The canvas is 330 px high where the window has room for it; in a shorter
// window (down to the smallest) the body gives up what the hint line needs.
TEST(EditorWindow, TheHintLineStaysInsideEveryWindowHeight) {
    struct Case {
        float height;
        float canvas;
    };
    for (const bool advanced : {false, true}) {
        for (const Case c : {Case{650.0f, 330.0f}, Case{632.0f, 330.0f}, Case{631.0f, 329.0f}, Case{610.0f, 308.0f},
                             Case{900.0f, 330.0f}}) {
            EditorHarness harness;
            ImGui::GetIO().DisplaySize = {960.0f, c.height};
            harness.frame();
            if (advanced) harness.show_advanced();
            harness.frame();
            const ItemRect canvas = harness.item("canvas");
            EXPECT_EQ(canvas.max.y - canvas.min.y, c.canvas) << c.height << " " << advanced;
            EXPECT_LE(harness.item("hint").max.y, c.height - 8.0f) << c.height << " " << advanced;
            EXPECT_LT(canvas.max.y, harness.item("Tilt").min.y);
            EXPECT_LT(harness.item("Tilt").max.y, harness.item("hint").min.y);
        }
    }
}

TEST(EditorWindow, ViewReadoutAndOpenGesturesSurviveClosingTheWindow) {
    EditorHarness harness;
    harness.frame();
    harness.click(harness.item("ADVANCED").centre());
    core::EngineSnapshot snapshot;
    snapshot.frequency = 82.4f;
    snapshot.note = 40;
    harness.snapshots().publish(snapshot);
    const ImVec2 dial = harness.dial("Tilt", 80.0f);
    harness.press_at(dial);
    harness.move_to({dial.x, dial.y - 30.0f});
    harness.frame();
    ASSERT_TRUE(harness.state().open_gestures[0]);

    harness.close_window();
    harness.open_window();
    EXPECT_TRUE(harness.state().advanced);
    EXPECT_EQ(harness.state().readout.note, std::optional<uint8_t>(40));
    EXPECT_TRUE(harness.state().open_gestures[0]);

    // The new window has no button down: the gesture ends in its first frame.
    harness.release();
    harness.take_edits();
    harness.frame();
    EXPECT_EQ(describe(harness.take_edits(), harness.params()), std::vector<std::string>{"end tilt"});
    EXPECT_TRUE(harness.has_item("Gate"));
}

TEST(EditorWindow, TheResizeGripFollowsThePointerButStopsAtTheMinimum) {
    EditorHarness harness;
    harness.frame();
    const ItemRect grip = harness.item("resize");
    EXPECT_EQ(grip.max.x, EditorHarness::k_window.x - 8.0f);  // in the contents' corner
    EXPECT_EQ(grip.max.y - grip.min.y, 12.0f);
    const ImVec2 centre = grip.centre();
    harness.press_at(centre);
    // Grabbing alone asks for the size the window has.
    EXPECT_EQ(*harness.frame().resize, (ui::LogicalSize{1040, 650}));

    harness.move_to({centre.x + 60.0f, centre.y + 51.0f});
    EXPECT_EQ(*harness.frame().resize, (ui::LogicalSize{1100, 701}));

    harness.move_to({100.0f, 100.0f});
    EXPECT_EQ(*harness.frame().resize, (ui::LogicalSize{960, 610}));

    harness.release();
    EXPECT_FALSE(harness.frame().resize.has_value());
}

}  // namespace
}  // namespace vorel::editor::test
