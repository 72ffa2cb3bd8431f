// Edits while the host takes them late or not at all (large blocks, a stopped
// transport): the editor builds on its own values, the parameters follow each
// edit at once, and the host still gets one gesture per edit.
#include <cmath>

#include <gtest/gtest.h>

#include "editor_harness.hpp"

namespace vorel::editor::test {
namespace {

using Lines = std::vector<std::string>;

struct Delay {
    const char* name;
    int frames;  // the host takes the edits every this many frames; 0: never
};
constexpr Delay k_delays[] = {{"every frame", 1}, {"every 5 frames", 5}, {"never", 0}};

// One begin, then only values, then one end, all for `id`; the last value.
std::string last_value_of_one_gesture(const std::vector<ParamEdit>& edits, link::VorelParams& params,
                                      const std::string& id) {
    const Lines lines = describe(edits, params);
    EXPECT_GE(lines.size(), 3u);
    if (lines.size() < 3) return "";
    EXPECT_EQ(lines.front(), "begin " + id);
    EXPECT_EQ(lines.back(), "end " + id);
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].rfind("set " + id + " ", 0), 0u) << lines[i];
    return lines[lines.size() - 2];
}

class EditorLateHandOver : public ::testing::Test {
protected:
    void SetUp() override { harness.frame(); }
    // The pointer moved by `dy` in steps of `step` px, one frame each, with the button held.
    void drag(ImVec2 at, float dy, float step) {
        harness.press_at(at);
        const float sign = dy < 0.0f ? -1.0f : 1.0f;
        for (float moved = step; moved <= std::fabs(dy) + 1e-3f; moved += step) {
            harness.move_to({at.x, at.y + sign * moved});
            harness.frame();
        }
        harness.release();
        harness.frame();
    }
    // A knob's value field, below its caption.
    ImVec2 field(std::string_view caption) const {
        const ItemRect knob = harness.item(caption);
        return {knob.centre().x, knob.max.y - 8.0f};
    }

    EditorHarness harness;
};

TEST_F(EditorLateHandOver, ADragMovesTheKnobByItsFullDistanceAsOneGesture) {
    for (const Delay& d : k_delays) {
        harness.params().get<core::ParamId::tilt>().set(0.0f);
        harness.pause();
        harness.take_edits();
        harness.hand_over_every(d.frames);
        drag(harness.dial("Tilt", k_big), -90.0f, 10.0f);
        EXPECT_NEAR(harness.params().get<core::ParamId::tilt>().value(), 12.0f, 1e-4f) << d.name;
        EXPECT_NEAR(harness.editor().shown().tilt, harness.params().get<core::ParamId::tilt>().value(), 1e-5f)
            << d.name;
        EXPECT_EQ(last_value_of_one_gesture(harness.take_edits(), harness.params(), "tilt"), "set tilt 1") << d.name;
    }
}

// A stepped knob keeps the fraction of a slow drag until it crosses a step.
TEST_F(EditorLateHandOver, ManySmallDragsOfHarmonicsEndWhereOneLongDragEnds) {
    harness.show_advanced();
    for (const Delay& d : k_delays) {
        harness.hand_over_every(d.frames);
        harness.params().get<core::ParamId::harmonics>().set(24);
        harness.pause();
        drag(harness.dial("Harmonics", k_small), 90.0f, 90.0f);
        const int32_t one_drag = harness.params().get<core::ParamId::harmonics>().value();

        harness.params().get<core::ParamId::harmonics>().set(24);
        harness.pause();
        for (int i = 0; i < 90; ++i) {
            drag(harness.dial("Harmonics", k_small), 1.0f, 1.0f);
            harness.pause();  // separate drags, not a double-click
        }
        EXPECT_EQ(one_drag, 12) << d.name;
        EXPECT_EQ(harness.params().get<core::ParamId::harmonics>().value(), one_drag) << d.name;
        EXPECT_EQ(harness.editor().shown().harmonics, 12u) << d.name;
        harness.take_edits();
    }
}

// Toggles, shapes and the pitch panel take effect on the parameters (and what
// the editor shows) in the frame of the click, with no host involved.
TEST_F(EditorLateHandOver, ClicksTakeEffectWithoutTheHost) {
    harness.hand_over_every(0);
    harness.click(harness.item("BYPASS").centre());
    EXPECT_TRUE(harness.params().get<core::ParamId::bypass>().value());
    EXPECT_TRUE(harness.editor().shown().bypass);
    harness.pause();
    harness.click(harness.item("BYPASS").centre());
    EXPECT_FALSE(harness.params().get<core::ParamId::bypass>().value());
    harness.pause();
    harness.click(harness.item("NOTE").centre());
    harness.frame();
    EXPECT_EQ(harness.params().get<core::ParamId::source>().value(), 2);
    EXPECT_EQ(harness.editor().shown().source, dsp::Source::Note);
    harness.pause();
    harness.click(harness.item("ODD ONLY").centre());
    EXPECT_EQ(harness.gains()[1], -24.0f);
    EXPECT_EQ(describe(harness.take_edits(), harness.params()),
              (Lines{"begin bypass", "set bypass 1", "end bypass", "begin bypass", "set bypass 0", "end bypass",
                     "begin source", "set source 1", "end source"}));
}

// While the knob is dragged, a value the host sends (stale automation, an
// echo) does not pull it back; once released, the host's values win again.
TEST_F(EditorLateHandOver, TheDraggedKnobKeepsItsOwnValueUntilReleased) {
    const ImVec2 dial = harness.dial("Output", k_small);
    harness.press_at(dial);
    harness.move_to({dial.x, dial.y - 30.0f});
    harness.frame();
    harness.params().get<core::ParamId::output>().set(-6.0f);  // from the host, mid-drag
    harness.move_to({dial.x, dial.y - 60.0f});
    harness.frame();
    harness.release();
    harness.frame();
    EXPECT_NEAR(harness.params().get<core::ParamId::output>().value(), 8.0f, 1e-4f);
    harness.params().get<core::ParamId::output>().set(-6.0f);  // automation after the drag
    harness.frame();
    EXPECT_EQ(harness.editor().shown().output, -6.0f);
}

// A typed number is one gesture when the field is left; nothing is sent while
// typing, and Escape drops it.
TEST_F(EditorLateHandOver, ATypedValueIsAppliedOnceWhenTheFieldIsLeft) {
    struct Case {
        const char* name;
        void (*leave)(EditorHarness&);
        float tilt;
        bool typing_on;  // in the next value field
    };
    const Case cases[] = {
        {"Enter", [](EditorHarness& h) { h.tap_key(ImGuiKey_Enter); }, 7.5f, false},
        {"Tab", [](EditorHarness& h) { h.tap_key(ImGuiKey_Tab); }, 7.5f, true},
        {"a click elsewhere",
         [](EditorHarness& h) {
             h.click({h.item("canvas").min.x + 2.0f, h.item("canvas").min.y + 2.0f});
         },
         7.5f, false},
        {"Escape", [](EditorHarness& h) { h.tap_key(ImGuiKey_Escape); }, 0.0f, false},
    };
    for (const Case& c : cases) {
        harness.params().get<core::ParamId::tilt>().set(0.0f);
        harness.pause();
        harness.take_edits();
        harness.click(field("Tilt"));
        harness.frame();
        ASSERT_TRUE(ImGui::GetIO().WantTextInput) << c.name;
        harness.tap_key(ImGuiKey_Backspace);
        harness.type("7");
        harness.frame();
        harness.type(".5");
        harness.frame();
        EXPECT_EQ(harness.params().get<core::ParamId::tilt>().value(), 0.0f) << c.name;
        EXPECT_TRUE(harness.take_edits().empty()) << c.name;
        c.leave(harness);
        harness.frame();
        EXPECT_EQ(ImGui::GetIO().WantTextInput, c.typing_on) << c.name;
        if (c.typing_on) harness.tap_key(ImGuiKey_Escape);
        EXPECT_NEAR(harness.params().get<core::ParamId::tilt>().value(), c.tilt, 1e-5f) << c.name;
        const Lines sent = describe(harness.take_edits(), harness.params());
        if (c.tilt == 0.0f) {
            EXPECT_TRUE(sent.empty()) << c.name;
        } else {
            EXPECT_EQ(sent, (Lines{"begin tilt", "set tilt 0.8125", "end tilt"})) << c.name;
        }
    }
}

// Drawn gains are not parameters: the host is told once a stroke or a shape
// is done, never per frame and never for a knob.
TEST_F(EditorLateHandOver, AFinishedStrokeOrShapeIsOneEditOfTheSavedState) {
    const CanvasPlot plot(harness.item("canvas"));
    harness.drag(plot.at(3, -6.0f), {plot.at(4, -6.0f), plot.at(5, -12.0f), plot.at(6, -12.0f)});
    EXPECT_EQ(harness.state_edits(), 1);
    harness.pause();
    harness.click(harness.item("HOLLOW").centre());
    EXPECT_EQ(harness.state_edits(), 2);
    harness.pause();
    drag(harness.dial("Tilt", k_big), -30.0f, 10.0f);
    harness.click(harness.item("BYPASS").centre());
    EXPECT_EQ(harness.state_edits(), 2);
}

// The toolkit's keyboard navigation: the arrows move between controls, Space
// and Enter activate the one with keyboard focus, Tab goes to the next value field.
TEST_F(EditorLateHandOver, TheKeyboardMovesBetweenControlsAndActivatesThem) {
    harness.click(harness.item("MAIN").centre());
    harness.tap_key(ImGuiKey_RightArrow);
    harness.tap_key(ImGuiKey_Space);
    harness.frame();
    EXPECT_TRUE(harness.state().advanced);
    harness.tap_key(ImGuiKey_LeftArrow);
    harness.tap_key(ImGuiKey_Enter);
    harness.frame();
    EXPECT_FALSE(harness.state().advanced);

    harness.tap_key(ImGuiKey_Tab);
    harness.frame();
    EXPECT_TRUE(ImGui::GetIO().WantTextInput);
    harness.tap_key(ImGuiKey_Escape);
    harness.frame();
    EXPECT_FALSE(ImGui::GetIO().WantTextInput);
}

}  // namespace
}  // namespace vorel::editor::test
