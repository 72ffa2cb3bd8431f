// Undo and redo of the editor's own edits: one step per finished edit, sent
// to the host as ordinary edits; host changes are not steps and are left alone.
#include <algorithm>
#include <array>
#include <cfloat>
#include <functional>

#include <gtest/gtest.h>

#include "editor_harness.hpp"
#include "preset_menu.hpp"
#include "vorel/editor/edit_history.hpp"

namespace vorel::editor::test {
namespace {

using Lines = std::vector<std::string>;

// What the host and the engine see of the sound: every parameter and the drawn gains.
struct Sound {
    std::array<double, core::k_param_count> params{};
    core::Gains gains{};
    friend bool operator==(const Sound&, const Sound&) = default;
};

Sound sound_of(EditorHarness& harness) {
    Sound sound;
    for (std::size_t row = 0; row < core::k_param_count; ++row) sound.params[row] = harness.params().plain(row);
    sound.gains = harness.gains();
    return sound;
}

class EditorUndo : public ::testing::Test {
public:
    void SetUp() override { harness.frame(); }

    void ctrl_key(ImGuiKey key, bool shift = false) {
        harness.hold_ctrl(true);
        harness.hold_shift(shift);
        harness.tap_key(key);
        harness.hold_ctrl(false);
        harness.hold_shift(false);
        harness.frame();
    }
    void undo() { ctrl_key(ImGuiKey_Z); }
    void redo() { ctrl_key(ImGuiKey_Z, true); }
    void drag_knob(const char* caption, float dy) {
        const ImVec2 at = harness.dial(caption, k_big);
        harness.drag(at, {{at.x, at.y + dy * 0.5f}, {at.x, at.y + dy}});
    }
    void stroke() {
        const CanvasPlot plot(harness.item("canvas"));
        harness.drag(plot.at(3, -6.0f), {plot.at(5, -12.0f), plot.at(8, 6.0f)});
    }
    // A knob's value field, below its caption.
    ImVec2 field(std::string_view caption) const {
        const ItemRect knob = harness.item(caption);
        return {knob.centre().x, knob.max.y - 8.0f};
    }
    const EditHistory& history() const { return harness.editor().history(); }

    EditorHarness harness;
};

// Every kind of edit is one step: undo brings back exactly the values before
// it, redo exactly the values after it, and both reach the host as edits.
TEST_F(EditorUndo, EachEditIsOneStepThatUndoesAndRedoesExactly) {
    struct Case {
        const char* name;
        std::function<void(EditorUndo&)> edit;
        const char* label;  // the tooltip's "Undo: ..."
        bool gains;         // the saved state is marked edited on undo and redo
    };
    const Case cases[] = {
        {"a drawing stroke", [](EditorUndo& t) { t.stroke(); }, "Drawn gains", true},
        {"a knob drag", [](EditorUndo& t) { t.drag_knob("Tilt", -40.0f); }, "Tilt", false},
        {"a shape", [](EditorUndo& t) { t.harness.click(t.harness.item("HOLLOW").centre()); }, "Drawn gains", true},
        {"a pitch source", [](EditorUndo& t) { t.harness.click(t.harness.item("MIDI").centre()); }, "Pitch source",
         false},
        {"bypass", [](EditorUndo& t) { t.harness.click(t.harness.item("BYPASS").centre()); }, "Bypass", false},
        {"a typed value",
         [](EditorUndo& t) {
             t.harness.click(t.field("Mix"));
             t.harness.frame();
             t.harness.tap_key(ImGuiKey_Backspace);
             t.harness.type("4");
             t.harness.frame();
             t.harness.type("5");
             t.harness.frame();
             t.harness.tap_key(ImGuiKey_Enter);
             t.harness.frame();
         },
         "Mix", false},
        {"a preset load", [](EditorUndo& t) { choose_factory_preset(t.harness, "808", "Warm 808 slide"); },
         "Several values", true},
    };
    for (const Case& c : cases) {
        EditorHarness& h = harness;
        h.pause();
        const std::size_t steps = history().undo_steps();
        const Sound before = sound_of(h);
        c.edit(*this);
        h.pause();
        const Sound after = sound_of(h);
        ASSERT_NE(before, after) << c.name;
        EXPECT_EQ(history().undo_steps(), steps + 1) << c.name;
        EXPECT_EQ(history().undo_label(), c.label) << c.name;
        h.take_edits();
        const int state_edits = h.state_edits();

        undo();
        EXPECT_EQ(sound_of(h), before) << c.name;
        EXPECT_EQ(history().undo_steps(), steps) << c.name;
        EXPECT_EQ(history().redo_label(), c.label) << c.name;
        const Lines undone = describe(h.take_edits(), h.params());
        EXPECT_EQ(undone.empty(), c.label == std::string("Drawn gains")) << c.name;
        redo();
        EXPECT_EQ(sound_of(h), after) << c.name;
        EXPECT_EQ(describe(h.take_edits(), h.params()).size(), undone.size()) << c.name;
        EXPECT_EQ(h.state_edits() - state_edits, c.gains ? 2 : 0) << c.name;
        EXPECT_FALSE(history().can_redo()) << c.name;
    }
}

// A parameter comes back inside one complete gesture, as after a click.
TEST_F(EditorUndo, UndoSendsAGestureToTheHost) {
    drag_knob("Tilt", -45.0f);
    harness.take_edits();
    undo();
    EXPECT_EQ(describe(harness.take_edits(), harness.params()), (Lines{"begin tilt", "set tilt 0.5", "end tilt"}));
}

// The keys and the buttons move through the history; the history stays with
// the plug-in instance when the window closes.
TEST_F(EditorUndo, KeysAndButtonsUndoAndRedo) {
    EXPECT_FALSE(history().can_undo());
    harness.click(harness.item("undo").centre());  // drawn disabled: nothing happens
    EXPECT_FALSE(harness.params().get<core::ParamId::bypass>().value());
    harness.click(harness.item("BYPASS").centre());
    harness.pause();
    drag_knob("Tilt", -45.0f);
    const float tilt = harness.params().get<core::ParamId::tilt>().value();
    ASSERT_NE(tilt, 0.0f);
    harness.close_window();
    harness.open_window();
    harness.frame();

    undo();
    EXPECT_EQ(harness.params().get<core::ParamId::tilt>().value(), 0.0f);
    harness.click(harness.item("undo").centre());
    EXPECT_FALSE(harness.params().get<core::ParamId::bypass>().value());
    ctrl_key(ImGuiKey_Y);
    EXPECT_TRUE(harness.params().get<core::ParamId::bypass>().value());
    harness.click(harness.item("redo").centre());
    EXPECT_EQ(harness.params().get<core::ParamId::tilt>().value(), tilt);
    redo();  // nothing left to redo
    EXPECT_EQ(history().undo_steps(), 2u);

    // Ctrl+Z while typing into a value field is the field's own.
    harness.click(field("Mix"));
    harness.frame();
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);
    undo();
    harness.tap_key(ImGuiKey_Escape);
    harness.frame();
    EXPECT_EQ(harness.params().get<core::ParamId::tilt>().value(), tilt);
    EXPECT_EQ(history().undo_steps(), 2u);
}

// A new edit after an undo drops what could have been redone; the oldest
// steps go beyond the bound.
TEST_F(EditorUndo, TheHistoryIsBoundedAndANewEditDropsTheRedoBranch) {
    const std::size_t toggles = EditHistory::k_max_steps + 5;
    for (std::size_t i = 0; i < toggles; ++i) harness.click(harness.item("BYPASS").centre());
    EXPECT_EQ(history().undo_steps(), EditHistory::k_max_steps);
    EXPECT_EQ(harness.params().get<core::ParamId::bypass>().value(), toggles % 2 == 1);
    for (std::size_t i = 0; i < EditHistory::k_max_steps + 3; ++i) undo();
    EXPECT_FALSE(history().can_undo());
    // Back to the sound after the oldest kept step's edit, not the first.
    EXPECT_EQ(harness.params().get<core::ParamId::bypass>().value(), (toggles - EditHistory::k_max_steps) % 2 == 1);
    EXPECT_EQ(history().redo_steps(), EditHistory::k_max_steps);

    redo();
    harness.click(harness.item("MIDI").centre());
    EXPECT_FALSE(history().can_redo());
    EXPECT_EQ(history().undo_steps(), 2u);
}

// Undo puts back what the editor's last edit changed, as it was before that
// edit; what the host changed in the meantime stays.
TEST_F(EditorUndo, HostChangesBetweenStepsAreNotUndone) {
    struct Case {
        const char* name;
        std::function<void(link::VorelParams&)> host;
        float tilt_after_undo;
        float mix_after_undo;
    };
    const Case cases[] = {
        {"nothing", [](link::VorelParams&) {}, 0.0f, 100.0f},
        {"another value", [](link::VorelParams& p) { p.get<core::ParamId::mix>().set(40.0f); }, 0.0f, 40.0f},
        {"the same value", [](link::VorelParams& p) { p.get<core::ParamId::tilt>().set(-3.0f); }, 0.0f, 100.0f},
    };
    for (const Case& c : cases) {
        harness.params().get<core::ParamId::tilt>().set(0.0f);
        harness.params().get<core::ParamId::mix>().set(100.0f);
        harness.pause();
        drag_knob("Tilt", -45.0f);
        c.host(harness.params());  // automation, the host's own undo, a loaded state
        harness.frame();
        const std::size_t steps = history().undo_steps();
        undo();
        EXPECT_EQ(harness.params().get<core::ParamId::tilt>().value(), c.tilt_after_undo) << c.name;
        EXPECT_EQ(harness.params().get<core::ParamId::mix>().value(), c.mix_after_undo) << c.name;
        EXPECT_EQ(history().undo_steps(), steps - 1) << c.name;
    }
    // A host change alone is no step.
    const std::size_t steps = history().undo_steps();
    harness.params().get<core::ParamId::gate>().set(-30.0f);
    harness.params().gains_lock.write(core::Gains{1.0f});
    harness.pause();
    EXPECT_EQ(history().undo_steps(), steps);
}

// The buttons follow the view toggle and leave the rest of the header where it
// was, at the smallest window size with the widest pitch panel.
TEST_F(EditorUndo, TheButtonsFitTheHeaderAtTheSmallestSize) {
    ImGui::GetIO().DisplaySize = {static_cast<float>(link::k_min_editor_size.width),
                                  static_cast<float>(link::k_min_editor_size.height)};
    harness.frame();
    EXPECT_GT(harness.item("undo").min.x, harness.item("ADVANCED").max.x);
    EXPECT_GT(harness.item("redo").min.x, harness.item("undo").max.x);
    EXPECT_LE(harness.item("redo").max.x - harness.item("ADVANCED").max.x, 50.0f);

    float room = FLT_MAX;  // between the redo button and the pitch panel
    for (const bool advanced : {false, true}) {
        for (const int source : {0, 2}) {
            for (const int scale : {0, 2, 3}) {
                for (int options = 0; options < 8; ++options) {
                    link::VorelParams& p = harness.params();
                    p.get<core::ParamId::source>().set(source);
                    p.get<core::ParamId::scale>().set(scale);
                    p.get<core::ParamId::note>().set(30);
                    p.get<core::ParamId::bends>().set((options & 1) != 0);
                    p.get<core::ParamId::played>().set((options & 2) != 0);
                    p.get<core::ParamId::detect>().set((options & 4) != 0 ? 1 : 0);
                    core::EngineSnapshot snapshot;
                    snapshot.sidechain_missing = (options & 4) != 0;
                    harness.snapshots().publish(snapshot);
                    harness.frame();
                    if (harness.state().advanced != advanced) harness.show_advanced();
                    float panel_left = FLT_MAX;
                    for (const char* name : {"NO SIDECHAIN", "AUDIO", "MIDI", "NOTE", "detail"}) {
                        if (harness.has_item(name)) panel_left = std::min(panel_left, harness.item(name).min.x);
                    }
                    room = std::min(room, panel_left - harness.item("redo").max.x);
                }
            }
        }
    }
    EXPECT_GE(room, ImGui::GetStyle().ItemSpacing.x);
}

}  // namespace
}  // namespace vorel::editor::test
