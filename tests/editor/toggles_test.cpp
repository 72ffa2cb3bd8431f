// Shape buttons, snap and bypass toggles and the view toggle, clicked in frames.
#include <gtest/gtest.h>

#include "editor_harness.hpp"

namespace vorel::editor::test {
namespace {

// SetUp draws one frame, so the items exist before a test's first click or lookup.
class EditorToggles : public ::testing::Test {
protected:
    void SetUp() override { harness.frame(); }
    EditorHarness harness;
};

// n is the harmonic number counted from 1, stored at index n - 1.
core::Gains shape_of(float (*gain)(unsigned)) {
    core::Gains g{};
    for (unsigned n = 1; n <= g.size(); ++n) g[n - 1] = gain(n);
    return g;
}

// EVEN ONLY keeps the fundamental at 0 dB and cuts only the odd harmonics above it. HOLLOW cuts
// harmonics 2 to 4 by 12 dB.
TEST_F(EditorToggles, EachShapeRewritesAllDrawnGains) {
    struct Case {
        const char* button;
        core::Gains expected;
    };
    const Case cases[] = {
        {"ODD ONLY", shape_of([](unsigned n) { return n % 2 == 1 ? 0.0f : -24.0f; })},
        {"EVEN ONLY", shape_of([](unsigned n) { return n % 2 == 1 && n > 1 ? -24.0f : 0.0f; })},
        {"HOLLOW", shape_of([](unsigned n) { return n >= 2 && n <= 4 ? -12.0f : 0.0f; })},
        {"FLAT", core::Gains{}},
    };
    for (const Case& c : cases) {
        harness.pause();
        harness.click(harness.item(c.button).centre());
        EXPECT_EQ(harness.gains(), c.expected) << c.button;
    }
    // Reshaping the drawn gains produces no parameter edits.
    EXPECT_TRUE(harness.take_edits().empty());
}

TEST_F(EditorToggles, OddOnlyThenDoubleClickOnHarmonicTwo) {
    harness.click(harness.item("ODD ONLY").centre());
    // After ODD ONLY sets harmonic 2 to -24 dB, a double-click on it returns it to 0 dB, even
    // though the pointer is at -12. Every other harmonic keeps its shape.
    harness.double_click(CanvasPlot(harness.item("canvas")).at(2, -12.0f));
    const core::Gains g = harness.gains();
    EXPECT_EQ(g[1], 0.0f);
    for (unsigned n = 4; n <= 32; n += 2) EXPECT_EQ(g[n - 1], -24.0f) << n;
    for (unsigned n = 1; n <= 31; n += 2) EXPECT_EQ(g[n - 1], 0.0f) << n;
}

TEST_F(EditorToggles, HoveringAShapeDescribesIt) {
    harness.move_to(harness.item("HOLLOW").centre());
    harness.frame();
    EXPECT_EQ(harness.state().hint, "Cut harmonics 2\u20134: scooped, vocal growl body.");
}

TEST_F(EditorToggles, BypassAndSnapSendTheirWholeGestureInTheFrameOfTheClick) {
    harness.click(harness.item("BYPASS").centre());
    EXPECT_EQ(describe(harness.take_edits(), harness.params()),
              (std::vector<std::string>{"begin bypass", "set bypass 1", "end bypass"}));
    EXPECT_TRUE(harness.params().get<core::ParamId::bypass>().value());

    harness.click(harness.item("ADVANCED").centre());
    harness.move_to(harness.item("SNAP TO SEMITONE").centre());
    harness.frame();
    EXPECT_EQ(harness.state().hint, "Round the detected pitch. Turn off for slides and pitch bends.");
    // Discards the edits left by the view click, so that only the snap gesture is checked.
    harness.take_edits();
    // A press alone sends nothing. The whole begin, set and end arrives in the frame of the
    // release.
    harness.press();
    harness.frame();
    EXPECT_TRUE(harness.take_edits().empty());
    harness.release();
    harness.frame();
    EXPECT_EQ(describe(harness.take_edits(), harness.params()),
              (std::vector<std::string>{"begin snap", "set snap 0", "end snap"}));
    EXPECT_FALSE(harness.params().get<core::ParamId::snap>().value());
}

TEST_F(EditorToggles, TheViewToggleSelectsOnlyOnAClickOnTheOtherView) {
    EXPECT_FALSE(harness.state().advanced);
    harness.click(harness.item("MAIN").centre());
    EXPECT_FALSE(harness.state().advanced);
    harness.click(harness.item("ADVANCED").centre());
    EXPECT_TRUE(harness.state().advanced);
    harness.pause();
    // A click on the view already shown leaves it selected rather than switching away.
    harness.click(harness.item("ADVANCED").centre());
    EXPECT_TRUE(harness.state().advanced);
    harness.click(harness.item("MAIN").centre());
    EXPECT_FALSE(harness.state().advanced);
    EXPECT_TRUE(harness.take_edits().empty());  // the view is no parameter
}

}  // namespace
}  // namespace vorel::editor::test
