// Drawing on the gain canvas with the pointer, through real editor frames.
#include <cmath>

#include <gtest/gtest.h>

#include "editor_harness.hpp"

namespace vorel::editor::test {
namespace {

class EditorGainCanvas : public ::testing::Test {
protected:
    void SetUp() override { harness.frame(); }
    CanvasPlot plot() const { return CanvasPlot(harness.item("canvas")); }

    EditorHarness harness;
};

TEST_F(EditorGainCanvas, AStrokeThatSkipsColumnsDrawsAStraightLineAcrossThem) {
    harness.drag(plot().at(2, 12.0f), {plot().at(10, -24.0f)});
    const core::Gains g = harness.gains();
    EXPECT_FLOAT_EQ(g[5], -6.0f);  // harmonic 6, half-way
    for (unsigned n = 2; n <= 10; ++n) EXPECT_FLOAT_EQ(g[n - 1], 12.0f - 4.5f * static_cast<float>(n - 2)) << n;
    EXPECT_EQ(g[0], 0.0f);
    EXPECT_EQ(g[10], 0.0f);
}

TEST_F(EditorGainCanvas, GoingBackOverDrawnColumnsRedrawsThemFromTheNewLine) {
    harness.drag(plot().at(2, 12.0f), {plot().at(6, 12.0f), plot().at(4, -24.0f)});
    const core::Gains g = harness.gains();
    EXPECT_FLOAT_EQ(g[5], 12.0f);   // harmonic 6: the far end of the stroke
    EXPECT_FLOAT_EQ(g[4], -6.0f);   // harmonic 5: half-way back from 6 to 4
    EXPECT_FLOAT_EQ(g[3], -24.0f);  // harmonic 4
    EXPECT_FLOAT_EQ(g[2], 12.0f);   // harmonic 3, from the first part only
}

TEST_F(EditorGainCanvas, DrawnValuesSnapToZeroWithinFourTenthsOfADecibelAndStopAtTheRange) {
    const CanvasPlot p = plot();
    const float db_per_px = 36.0f / (p.bottom - p.top);
    ASSERT_LT(2.0f * db_per_px, 0.4f);  // two pixels off the zero line snap
    ASSERT_GT(3.0f * db_per_px, 0.4f);  // three do not
    const float zero = std::round(p.at(1, 0.0f).y);
    struct Case {
        float pointer_y;
        float drawn_db;
    };
    // ImGui works in whole pixels; each case points at a pixel row.
    const Case cases[] = {
        {zero, 0.0f},
        {zero - 2.0f, 0.0f},
        {zero + 2.0f, 0.0f},
        {zero - 3.0f, 3.0f * db_per_px},
        {zero + 3.0f, -3.0f * db_per_px},
        {p.top - 6.0f, 12.0f},       // above the plot, still on the canvas
        {p.bottom + 40.0f, -24.0f},  // below the plot, among the level bars
    };
    unsigned harmonic = 2;
    for (const Case& c : cases) {
        harness.click({p.at(harmonic, 0.0f).x, c.pointer_y});
        EXPECT_NEAR(harness.gains()[harmonic - 1], c.drawn_db, 1e-4f) << c.pointer_y - zero;
        harmonic += 2;  // far enough from the last click not to make a double-click
    }
}

TEST_F(EditorGainCanvas, ShiftDragRaisesByFiveDecibelsForTheFullPlotHeightAndNeverBeyondTwelve) {
    const CanvasPlot p = plot();
    const ImVec2 start = p.at(5, -12.0f);
    const float height = p.bottom - p.top;
    harness.hold_shift(true);
    harness.drag(start, {{start.x, start.y - height}});
    EXPECT_NEAR(harness.gains()[4], 5.4f, 1e-4f);
    harness.pause();
    harness.drag(start, {{start.x, start.y - height}, {start.x, start.y - 2.0f * height}});
    EXPECT_EQ(harness.gains()[4], 12.0f);
    EXPECT_EQ(harness.gains()[3], 0.0f);
}

TEST_F(EditorGainCanvas, DoubleClickResetsExactlyThatHarmonic) {
    core::Gains drawn;
    drawn.fill(-12.0f);
    harness.params().gains_lock.write(drawn);
    harness.double_click(plot().at(4, 6.0f));
    const core::Gains g = harness.gains();
    EXPECT_EQ(g[3], 0.0f);
    for (std::size_t k = 0; k < g.size(); ++k) {
        if (k != 3) {
            EXPECT_EQ(g[k], -12.0f) << k;
        }
    }
}

TEST_F(EditorGainCanvas, AStrokeEndsWithItsDrag) {
    harness.drag(plot().at(3, 6.0f), {plot().at(5, 6.0f)});
    EXPECT_FALSE(harness.state().stroke.has_value());
    // A new drag starts afresh: nothing is drawn between the two strokes.
    harness.drag(plot().at(9, -6.0f), {plot().at(9, -6.0f)});
    EXPECT_EQ(harness.gains()[6], 0.0f);
    EXPECT_FLOAT_EQ(harness.gains()[8], -6.0f);
}

TEST_F(EditorGainCanvas, PointerFarOutsideThePlotStaysWithinTheColumns) {
    const CanvasPlot p = plot();
    harness.drag({p.left - 30.0f, p.top}, {{p.right + 500.0f, p.bottom}});
    const core::Gains g = harness.gains();
    EXPECT_FLOAT_EQ(g[0], 12.0f);
    EXPECT_FLOAT_EQ(g[31], -24.0f);
}

TEST_F(EditorGainCanvas, HoveringAColumnDescribesItInTheHintLine) {
    core::EngineSnapshot snapshot;
    snapshot.frequency = 110.0f;
    harness.snapshots().publish(snapshot);
    core::Gains drawn{};
    drawn[2] = -6.0f;
    harness.params().gains_lock.write(drawn);
    harness.move_to(plot().at(3, 0.0f));
    harness.frame();
    EXPECT_EQ(harness.state().hint,
              "Harmonic 3 at 330 Hz: drawn -6.0 dB, effective -6.0 dB. Drag to draw, Shift-drag fine, "
              "double-click resets.");
    harness.move_to({2.0f, 2.0f});
    harness.frame();
    EXPECT_EQ(harness.state().hint, k_intro_text);
}

TEST_F(EditorGainCanvas, HintWithoutANoteHasNoFrequencyAndShowsTheShapedGain) {
    harness.params().get<core::ParamId::tilt>().set(3.0f);
    harness.move_to(plot().at(2, 0.0f));
    harness.frame();
    EXPECT_EQ(harness.state().hint,
              "Harmonic 2: drawn +0.0 dB, effective +3.0 dB. Drag to draw, Shift-drag fine, double-click resets.");
}

TEST_F(EditorGainCanvas, EachFrameThatChangesGainsStoresAllOfThem) {
    const CanvasPlot p = plot();
    harness.press_at(p.at(1, 6.0f));
    EXPECT_FLOAT_EQ(harness.gains()[0], 6.0f);  // stored in the frame of the press
    harness.move_to(p.at(2, -6.0f));
    harness.frame();
    EXPECT_FLOAT_EQ(harness.gains()[1], -6.0f);
    harness.release();
    harness.frame();
    EXPECT_TRUE(harness.take_edits().empty());  // gains are no host parameters
}

}  // namespace
}  // namespace vorel::editor::test
