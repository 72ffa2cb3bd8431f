// The row of macro knobs: dragging, fine dragging, double-click, arrow keys,
// the integer Harmonics knob and which knobs each view shows.
#include <gtest/gtest.h>

#include "editor_harness.hpp"

namespace vorel::editor::test {
namespace {

// Each test builds its own harness, and SetUp draws one frame before the test body runs, so the
// editor has been laid out once before any item or dial is looked up.
class EditorMacroKnobs : public ::testing::Test {
protected:
    void SetUp() override { harness.frame(); }
    // Up by `px` in steps of 30 px, one frame each.
    void drag_up(ImVec2 at, float px) {
        // The pointer moves 30 px per frame, so 90 px gives frames at 30, 60 and 90. Less than 30
        // px gives no movement at all, and any remainder past the last whole 30 px is dropped.
        harness.press_at(at);
        for (float moved = 30.0f; moved <= px; moved += 30.0f) {
            harness.move_to({at.x, at.y - moved});
            harness.frame();
        }
        harness.release();
        harness.frame();
    }

    EditorHarness harness;
};

TEST_F(EditorMacroKnobs, DraggingUpByHalfTheSweepMovesHalfTheRangeAndShiftTenTimesLess) {
    // Traced: from 0 dB, 90 px up reaches 12 dB, which is 4 dB for every 30 px.
    drag_up(harness.dial("Tilt", k_big), 90.0f);
    EXPECT_NEAR(harness.params().get<core::ParamId::tilt>().value(), 12.0f, 1e-4f);

    // The value is reset and the harness pauses, so the next press is not read as a double-click.
    // A double-click would restore the default instead of starting a drag.
    harness.params().get<core::ParamId::tilt>().set(0.0f);
    harness.pause();
    harness.hold_shift(true);
    drag_up(harness.dial("Tilt", k_big), 90.0f);
    // With Shift held, the same 90 px moves the value ten times less: 1.2 dB instead of 12.
    EXPECT_NEAR(harness.params().get<core::ParamId::tilt>().value(), 1.2f, 1e-5f);
}

TEST_F(EditorMacroKnobs, ADragSendsOneGestureWithAValuePerFrameThatChangedIt) {
    const ImVec2 dial = harness.dial("Tilt", k_big);
    harness.press_at(dial);
    harness.move_to({dial.x, dial.y - 30.0f});
    harness.frame();
    harness.frame();  // held still: nothing changes
    harness.move_to({dial.x, dial.y - 60.0f});
    harness.frame();
    // These are normalized values: 0 dB sits at 0.5, and each 30 px adds 1/6, giving 0.6667 and
    // then 0.8333. No end is sent yet, because the gesture stays open while the button is held.
    EXPECT_EQ(describe(harness.take_edits(), harness.params()),
              (std::vector<std::string>{"begin tilt", "set tilt 0.6667", "set tilt 0.8333"}));
    harness.release();
    harness.frame();
    EXPECT_EQ(describe(harness.take_edits(), harness.params()), std::vector<std::string>{"end tilt"});
    // Releasing the button sends the end, and the editor's open-gesture slot 0 is cleared with it.
    EXPECT_FALSE(harness.state().open_gestures[0]);
}

TEST_F(EditorMacroKnobs, ArrowKeysStepAFocusedKnobWithinItsRange) {
    // Clicking the dial gives it keyboard focus. Any edits the click itself sent are then dropped,
    // so only the arrow key's edits are compared.
    harness.click(harness.dial("Width", k_big));
    harness.take_edits();
    harness.tap_key(ImGuiKey_UpArrow);
    // Width starts at 20 and a plain arrow step is 1. Each tap is a whole gesture of its own:
    // begin, set and end.
    EXPECT_FLOAT_EQ(harness.params().get<core::ParamId::width>().value(), 21.0f);
    EXPECT_EQ(describe(harness.take_edits(), harness.params()),
              (std::vector<std::string>{"begin width", "set width 0.3556", "end width"}));

    harness.hold_shift(true);
    harness.tap_key(ImGuiKey_UpArrow);
    // Shift shrinks the arrow step to 0.1, and Left steps down just as Down would.
    EXPECT_NEAR(harness.params().get<core::ParamId::width>().value(), 21.1f, 1e-4f);
    harness.tap_key(ImGuiKey_LeftArrow);
    EXPECT_NEAR(harness.params().get<core::ParamId::width>().value(), 21.0f, 1e-4f);
    harness.hold_shift(false);

    harness.params().get<core::ParamId::width>().set(49.5f);
    // 49.5 + 1 is clamped to the top of the range, 50. Up at the top then leaves the value
    // unchanged.
    harness.tap_key(ImGuiKey_RightArrow);
    EXPECT_EQ(harness.params().get<core::ParamId::width>().value(), 50.0f);
    harness.tap_key(ImGuiKey_UpArrow);
    EXPECT_EQ(harness.params().get<core::ParamId::width>().value(), 50.0f);
}

TEST_F(EditorMacroKnobs, ArrowKeysDoNothingOnceFocusMovedAway) {
    harness.click(harness.dial("Width", k_big));
    const ImVec2 corner = harness.item("canvas").min;
    // Clicking the canvas corner takes keyboard focus off the knob, so Up no longer reaches it and
    // Width keeps its default of 20.
    harness.click({corner.x + 2.0f, corner.y + 2.0f});
    harness.tap_key(ImGuiKey_UpArrow);
    EXPECT_EQ(harness.params().get<core::ParamId::width>().value(), 20.0f);
}

TEST_F(EditorMacroKnobs, DoubleClickRestoresTheDefault) {
    harness.show_advanced();
    harness.params().get<core::ParamId::gate>().set(-30.0f);
    harness.frame();
    // A double-click on the dial puts Gate back from -30 to its default of -42.
    harness.double_click(harness.dial("Gate", k_small));
    EXPECT_EQ(harness.params().get<core::ParamId::gate>().value(), -42.0f);
}

TEST_F(EditorMacroKnobs, HarmonicsIsDrawnOnAFloatAndStoredRounded) {
    harness.show_advanced();
    harness.take_edits();
    const ImVec2 dial = harness.dial("Harmonics", k_small);
    harness.drag(dial, {{dial.x, dial.y - 10.0f}});  // 24 + 1.33
    // The float is rounded when stored, so 25.33 is stored as 25, and only that one value is sent.
    EXPECT_EQ(harness.params().get<core::ParamId::harmonics>().value(), 25);
    EXPECT_EQ(describe(harness.take_edits(), harness.params()),
              (std::vector<std::string>{"begin harmonics", "set harmonics 0.7083", "end harmonics"}));
}

// A slow drag moves Harmonics by a fraction of a step per frame; the knob adds
// the fractions up and sends each new count in the frame that crosses it.
TEST_F(EditorMacroKnobs, ASlowDragOfHarmonicsCrossesEachStepInTheFrameThatReachesIt) {
    struct Case {
        const char* name;
        float px_per_frame;
        bool shift;
    };
    // Shift divides the movement by ten, so 10 px with Shift moves as far as 1 px without it. Both
    // cases must therefore produce the same counts.
    const Case cases[] = {{"1 px a frame", 1.0f, false}, {"10 px a frame with Shift", 10.0f, true}};
    // 24 / 180 of a step per px: 24.5 is passed in the 4th frame, 25.5 in the 12th.
    const std::vector<int32_t> expected = {24, 24, 24, 25, 25, 25, 25, 25, 25, 25, 25, 26};
    harness.show_advanced();
    for (const Case& c : cases) {
        harness.params().get<core::ParamId::harmonics>().set(24);
        harness.pause();
        harness.take_edits();
        harness.hold_shift(c.shift);
        const ImVec2 dial = harness.dial("Harmonics", k_small);
        harness.press_at(dial);
        std::vector<int32_t> counts;
        // Frame i sits at i px worth of movement, and each px adds 24/180 of a step. In frame 4
        // that is 24.53, the first value to round to 25. In frame 12 it is 25.6, which rounds to
        // 26.
        for (std::size_t i = 1; i <= expected.size(); ++i) {
            harness.move_to({dial.x, dial.y - c.px_per_frame * static_cast<float>(i)});
            harness.frame();
            counts.push_back(harness.params().get<core::ParamId::harmonics>().value());
        }
        harness.release();
        harness.frame();
        harness.hold_shift(false);
        EXPECT_EQ(counts, expected) << c.name;
        // Each count that is crossed arrives as its own complete begin/set/end gesture. One drag
        // does not produce a single gesture spanning both counts.
        EXPECT_EQ(describe(harness.take_edits(), harness.params()),
                  (std::vector<std::string>{"begin harmonics", "set harmonics 0.7083", "end harmonics",
                                            "begin harmonics", "set harmonics 0.75", "end harmonics"}))
            << c.name;
    }
}

// The fraction outlives the knob's focus: four short drags, each followed by a
// click elsewhere, add up to one step.
TEST_F(EditorMacroKnobs, HarmonicsKeepsTheFractionOfADragAfterLosingFocus) {
    harness.show_advanced();
    const ImVec2 dial = harness.dial("Harmonics", k_small);
    const ImVec2 elsewhere = {harness.item("canvas").min.x + 2.0f, harness.item("canvas").min.y + 2.0f};
    for (int i = 0; i < 4; ++i) {
        // Each 1 px drag adds about 0.133 of a step. After three drags the total is 0.4 and still
        // rounds to 24. The fourth brings it to 0.533, which rounds to 25.
        harness.drag(dial, {{dial.x, dial.y - 1.0f}});
        harness.pause();
        harness.click(elsewhere);
        harness.pause();
        EXPECT_EQ(harness.params().get<core::ParamId::harmonics>().value(), i < 3 ? 24 : 25) << i;
    }
}

TEST_F(EditorMacroKnobs, HoveringAKnobDescribesIt) {
    harness.move_to(harness.dial("Mix", k_small));
    harness.frame();
    EXPECT_EQ(harness.state().hint, "Blend with the delayed dry signal.");
}

TEST_F(EditorMacroKnobs, MainShowsSixKnobsAndAdvancedNineWithTheSnapToggle) {
    const char* main_knobs[] = {"Tilt", "Odd/Even", "Between", "Width", "Mix", "Output"};
    const char* advanced_only[] = {"Harmonics", "Smooth", "Gate", "SNAP TO SEMITONE"};
    // In the main view, every main knob is present and none of the advanced-only items are.
    for (const char* name : main_knobs) EXPECT_TRUE(harness.has_item(name)) << name;
    for (const char* name : advanced_only) EXPECT_FALSE(harness.has_item(name)) << name;
    // Six equal columns: every knob centred in its own.
    EXPECT_LT(harness.item("Tilt").max.x, harness.item("Odd/Even").min.x);
    EXPECT_LT(harness.item("Mix").max.x, harness.item("Output").min.x);

    harness.show_advanced();
    for (const char* name : main_knobs) EXPECT_TRUE(harness.has_item(name)) << name;
    for (const char* name : advanced_only) EXPECT_TRUE(harness.has_item(name)) << name;
    // In the advanced view, the three extra knobs sit between Width and Mix.
    EXPECT_LT(harness.item("Width").max.x, harness.item("Harmonics").min.x);
    EXPECT_LT(harness.item("Gate").max.x, harness.item("Mix").min.x);
}

}  // namespace
}  // namespace vorel::editor::test
