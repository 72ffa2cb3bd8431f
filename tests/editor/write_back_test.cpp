// The write-back of one frame's edits: gestures, their order and values.
#include <cmath>

#include <gtest/gtest.h>

#include "editor_harness.hpp"
#include "vorel/editor/write_back.hpp"

namespace vorel::editor::test {
namespace {

// Each test starts from default settings, no open gestures and an empty edit queue; before stays
// fixed, so every run compares against it and not against the previous run's after.
class EditorWriteBack : public ::testing::Test {
protected:
    // Writes the difference between before and after, then drains every queued edit and renders it
    // as text lines through describe, so a test sees exactly what one frame sent.
    std::vector<std::string> run(const core::Settings& after, bool pointer_down) {
        // open is read and updated here, so gestures left open carry over from one run to the next
        // as they would between frames.
        write_back(before, after, pointer_down, open, params, setter);
        std::vector<ParamEdit> edits;
        while (const auto edit = setter.take()) edits.push_back(*edit);
        return describe(edits, params);
    }

    link::VorelParams params;
    // Built with nullptr; edits only queue up in it and run takes them back out.
    framework::ParamSetter setter{nullptr};
    core::Settings before;
    // One flag per gesture; index 0 is the one the tilt tests watch.
    OpenGestures open{};
};

using Lines = std::vector<std::string>;

TEST_F(EditorWriteBack, AContinuousEditWhileThePointerIsDownKeepsItsGestureOpenUntilRelease) {
    core::Settings after = before;
    after.tilt = 6.0f;
    // The expected values place tilt on a span of -12 to 12: 6 gives 0.75 and 9 gives 0.875.
    EXPECT_EQ(run(after, true), (Lines{"begin tilt", "set tilt 0.75"}));
    EXPECT_TRUE(open[0]);
    after.tilt = 9.0f;
    EXPECT_EQ(run(after, true), (Lines{"set tilt 0.875"}));
    // Back at the starting value with the pointer still down, nothing differs from before, so
    // nothing is sent and the gesture stays open.
    EXPECT_EQ(run(before, true), Lines{});
    EXPECT_EQ(run(before, false), Lines{"end tilt"});
    EXPECT_FALSE(open[0]);
}

TEST_F(EditorWriteBack, AnEditWithoutThePointerIsACompleteGesture) {
    core::Settings after = before;
    after.gate = -30.0f;
    EXPECT_EQ(run(after, false), (Lines{"begin gate", "set gate 0.75", "end gate"}));
    open[0] = true;  // left open by a drag that has just ended
    after.gate = before.gate;
    after.tilt = 3.0f;
    // Tilt's gesture is already open, so there is no begin, only the value and the end.
    EXPECT_EQ(run(after, false), (Lines{"set tilt 0.625", "end tilt"}));
}

TEST_F(EditorWriteBack, SwitchesAndSteppedParametersAreSentAtOnceEvenWithThePointerDown) {
    core::Settings after = before;
    after.snap = false;
    EXPECT_EQ(run(after, true), (Lines{"begin snap", "set snap 0", "end snap"}));
    after = before;
    after.bypass = true;
    EXPECT_EQ(run(after, true), (Lines{"begin bypass", "set bypass 1", "end bypass"}));
}

TEST_F(EditorWriteBack, EveryChangedFieldIsSentInTheFixedOrderWithItsNormalizedValue) {
    core::Settings after = before;
    after.pitch = {true, dsp::Scale::Root, 41};
    after.source = dsp::Source::Note;
    after.bypass = true;
    after.snap = false;
    after.harmonics = 16;
    after.output = 6.0f;
    after.mix = 50.0f;
    after.gate = -60.0f;
    after.smooth = 50.0f;
    after.width = 50.0f;
    after.between = -24.0f;
    after.odd_even = -12.0f;
    after.tilt = 12.0f;
    // The fields are set in one order and expected in another, so the order comes from write_back,
    // starting with tilt and ending with bends.
    EXPECT_EQ(run(after, false), (Lines{"begin tilt",      "set tilt 1",           "end tilt",
                                        "begin odd-even",  "set odd-even 0",       "end odd-even",
                                        "begin between",   "set between 0",        "end between",
                                        "begin width",     "set width 1",          "end width",
                                        "begin smooth",    "set smooth 0.5",       "end smooth",
                                        "begin gate",      "set gate 0",           "end gate",
                                        "begin mix",       "set mix 0.5",          "end mix",
                                        "begin output",    "set output 0.75",      "end output",
                                        "begin harmonics", "set harmonics 0.3333", "end harmonics",
                                        "begin snap",      "set snap 0",           "end snap",
                                        "begin bypass",    "set bypass 1",         "end bypass",
                                        "begin source",    "set source 1",         "end source",
                                        "begin note",      "set note 0.4833",      "end note",
                                        "begin scale",     "set scale 1",          "end scale",
                                        "begin bends",     "set bends 1",          "end bends"}));
}

TEST_F(EditorWriteBack, AValueThatIsNotANumberCountsAsChanged) {
    // NaN compares unequal even to itself, so identical settings on both sides still send smooth
    // as one complete gesture.
    before.smooth = NAN;
    const Lines sent = run(before, false);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent.front(), "begin smooth");
    EXPECT_EQ(sent.back(), "end smooth");
}

TEST_F(EditorWriteBack, GainsGoIntoTheLockOnlyWhenOneChanged) {
    core::Gains elsewhere{};
    elsewhere.fill(-3.0f);
    params.gains_lock.write(elsewhere);
    // The lock holds a value the editor did not write, and unchanged gains must leave it there.
    EXPECT_EQ(run(before, false), Lines{});
    EXPECT_EQ(params.gains_lock.read(), elsewhere);  // untouched

    core::Settings after = before;
    after.gains[3] = -6.0f;
    // Gains send no parameter edits even with the pointer down; the lock takes the whole edited
    // array at once.
    EXPECT_EQ(run(after, true), Lines{});
    EXPECT_EQ(params.gains_lock.read(), after.gains);  // all 32 of the edited copy
}

}  // namespace
}  // namespace vorel::editor::test
