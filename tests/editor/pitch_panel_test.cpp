// The pitch source choice, the detail button and its popup with the note grid.
#include <gtest/gtest.h>

#include "editor_harness.hpp"
#include "vorel/editor/pitch_panel.hpp"
#include "vorel/link/vorel_params.hpp"

namespace vorel::editor::test {
namespace {

// fixed_note selects source 2 (NOTE) and sets the note, then draws a frame so the panel shows
// them. open_popup and press_item click and then pause, so two clicks in a row are never read as a
// double-click.
class EditorPitchPanel : public ::testing::Test {
protected:
    void SetUp() override { harness.frame(); }
    void fixed_note(int32_t note) {
        harness.params().get<core::ParamId::source>().set(2);
        harness.params().get<core::ParamId::note>().set(note);
        harness.frame();
    }
    void open_popup() {
        harness.click(harness.item("detail").centre());
        harness.pause();
    }
    // note() reads the stored note parameter, not what the popup shows.
    int32_t note() { return harness.params().get<core::ParamId::note>().value(); }
    void press_item(const char* name) {
        harness.click(harness.item(name).centre());
        harness.pause();
    }

    EditorHarness harness;
};

TEST_F(EditorPitchPanel, SourceLabelsSetTheSourceAndMidiHidesTheDetailButton) {
    EXPECT_TRUE(harness.has_item("detail"));
    harness.click(harness.item("MIDI").centre());
    // MIDI is source value 1 of 0 to 2, which is 0.5 when normalized.
    EXPECT_EQ(describe(harness.take_edits(), harness.params()),
              (std::vector<std::string>{"begin source", "set source 0.5", "end source"}));
    harness.frame();
    // The detail button disappears only in the frame drawn after the source changes.
    EXPECT_FALSE(harness.has_item("detail"));
    // Read left to right: caption, AUDIO, MIDI, NOTE.
    EXPECT_LT(harness.item("AUDIO").max.x, harness.item("MIDI").min.x);
    EXPECT_LT(harness.item("MIDI").max.x, harness.item("NOTE").min.x);
    EXPECT_LT(harness.item("NOTE").max.x, harness.item("BYPASS").min.x);
}

TEST_F(EditorPitchPanel, DetailButtonTexts) {
    struct Case {
        dsp::Source source;
        dsp::Pitch pitch;
        bool played;
        const char* text;
    };
    // With source Note, the text is the note name: 29 is F1 and 72 is C5. With Audio and a scale,
    // it is the root and the scale, even while playing. With Audio and no scale, the first pitch
    // flag gives BENDS, otherwise a playing note gives PLAYED, otherwise KEY OFF.
    const Case cases[] = {
        {dsp::Source::Note, {false, dsp::Scale::Off, 29}, true, "F1"},
        {dsp::Source::Note, {true, dsp::Scale::Major, 72}, false, "C5"},
        {dsp::Source::Audio, {false, dsp::Scale::Major, 29}, true, "F MAJ"},
        {dsp::Source::Audio, {false, dsp::Scale::Minor, 33}, false, "A MIN"},
        {dsp::Source::Audio, {false, dsp::Scale::Root, 41}, false, "F ROOT"},
        {dsp::Source::Audio, {true, dsp::Scale::Off, 29}, true, "BENDS"},
        {dsp::Source::Audio, {false, dsp::Scale::Off, 29}, true, "PLAYED"},
        {dsp::Source::Audio, {false, dsp::Scale::Off, 29}, false, "KEY OFF"},
    };
    for (const Case& c : cases) EXPECT_EQ(detail_text(c.source, c.pitch, c.played), c.text);
    // Sidechain detection adds an SC prefix in front of whatever the text would otherwise be.
    EXPECT_EQ(detail_text(dsp::Source::Audio, {false, dsp::Scale::Off, 29}, false, core::Detect::Sidechain),
              "SC KEY OFF");
    EXPECT_EQ(detail_text(dsp::Source::Note, {false, dsp::Scale::Off, 29}, false, core::Detect::Sidechain), "SC F1");
}

TEST_F(EditorPitchPanel, ThePopupChoosesTheInputDetectionListensTo) {
    open_popup();
    press_item("SIDECHAIN");
    // SIDECHAIN stores detect value 1, sent as 1 normalized.
    EXPECT_EQ(harness.params().get<core::ParamId::detect>().value(), 1);
    EXPECT_EQ(describe(harness.take_edits(), harness.params()),
              (std::vector<std::string>{"begin detect", "set detect 1", "end detect"}));
}

// Left of the caption, while the engine reports detecting from a sidechain it does not get.
TEST_F(EditorPitchPanel, SaysSoWhileNoSidechainIsConnected) {
    EXPECT_FALSE(harness.has_item("NO SIDECHAIN"));
    core::EngineSnapshot missing;
    missing.sidechain_missing = true;
    harness.snapshots().publish(missing);
    harness.frame();
    ASSERT_TRUE(harness.has_item("NO SIDECHAIN"));
    // The warning is placed left of the AUDIO choice. It disappears once a snapshot without the
    // flag is published.
    EXPECT_LT(harness.item("NO SIDECHAIN").max.x, harness.item("AUDIO").min.x);
    harness.snapshots().publish(core::EngineSnapshot{});
    harness.frame();
    EXPECT_FALSE(harness.has_item("NO SIDECHAIN"));
}

TEST_F(EditorPitchPanel, OctaveButtonsStayBetweenC0AndC5) {
    fixed_note(29);
    open_popup();
    // Starting at 29, each press adds 12: 41, 53, 65. 77 would pass C5 (72), so the fourth press
    // leaves 65.
    for (int32_t expected : {41, 53, 65, 65}) {
        press_item("octave up");
        EXPECT_EQ(note(), expected);
    }
    harness.params().get<core::ParamId::note>().set(29);
    // From 29 the first press gives 17. A second would give 5, below C0 (12), so it is ignored.
    for (int32_t expected : {17, 17}) {
        press_item("octave down");
        EXPECT_EQ(note(), expected);
    }
}

TEST_F(EditorPitchPanel, NoteGridKeepsTheOctaveAndTheRange) {
    fixed_note(72);
    open_popup();
    // C# in the octave of 72 would be 73, past C5, so the press changes nothing.
    press_item("note C#");
    EXPECT_EQ(note(), 72);

    const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    for (int32_t i = 0; i < 12; ++i) {
        // The note is reset to 12 and a frame drawn each time, so the grid works in octave 0 and
        // name i gives 12 + i.
        harness.params().get<core::ParamId::note>().set(12);
        harness.frame();
        press_item((std::string("note ") + names[i]).c_str());
        EXPECT_EQ(note(), 12 + i) << names[i];
    }
    // Each grid button is 30 by 22 px.
    EXPECT_EQ(harness.item("note C").max.x - harness.item("note C").min.x, 30.0f);
    EXPECT_EQ(harness.item("note C").max.y - harness.item("note C").min.y, 22.0f);
}

TEST_F(EditorPitchPanel, ThePopupOpensBelowTheButtonAndInsideTheWindow) {
    fixed_note(29);
    open_popup();
    const ItemRect button = harness.item("detail");
    EXPECT_GE(harness.item("note C").min.y, button.max.y);
    EXPECT_LE(harness.item("note B").max.x, EditorHarness::k_window.x);
    EXPECT_LE(harness.item("octave up").max.x, EditorHarness::k_window.x);
}

TEST_F(EditorPitchPanel, KeyLockPopupShowsTheRootGridOnlyWithAScale) {
    open_popup();
    EXPECT_TRUE(harness.has_item("OFF"));
    EXPECT_FALSE(harness.has_item("note F"));
    // MAJOR stores scale 2, which is 0.6667 normalized. The root grid appears only after the next
    // frame, and in this mode it has no octave buttons.
    press_item("MAJOR");
    EXPECT_EQ(harness.params().get<core::ParamId::scale>().value(), 2);
    harness.frame();
    EXPECT_TRUE(harness.has_item("note F"));
    EXPECT_FALSE(harness.has_item("octave up"));
    press_item("Follow bends");
    EXPECT_TRUE(harness.params().get<core::ParamId::bends>().value());
    EXPECT_EQ(describe(harness.take_edits(), harness.params()),
              (std::vector<std::string>{"begin scale", "set scale 0.6667", "end scale", "begin bends", "set bends 1",
                                        "end bends"}));
}

// Played bass sits under Follow bends, inside the window at its smallest size.
TEST_F(EditorPitchPanel, PlayedBassIsASwitchBelowFollowBends) {
    open_popup();
    const ItemRect bends = harness.item("Follow bends");
    const ItemRect played = harness.item("Played bass");
    EXPECT_GE(played.min.y, bends.max.y);
    EXPECT_EQ(played.min.x, bends.min.x);
    // Played bass must end above the bottom of the smallest allowed editor.
    EXPECT_LE(played.max.y, static_cast<float>(link::k_min_editor_size.height));
    EXPECT_LE(played.max.x, EditorHarness::k_window.x);  // the popup keeps inside the window
    press_item("Played bass");
    EXPECT_EQ(describe(harness.take_edits(), harness.params()),
              (std::vector<std::string>{"begin played", "set played 1", "end played"}));
}

TEST_F(EditorPitchPanel, ThePopupClosesOnEscapeAndOnAClickOutsideButNotInside) {
    open_popup();
    ASSERT_TRUE(harness.has_item("OFF"));
    // A click inside the popup keeps it open. Escape closes it, and the MINOR choice (scale 1) is
    // kept.
    press_item("MINOR");
    EXPECT_TRUE(harness.has_item("OFF"));
    harness.tap_key(ImGuiKey_Escape);
    EXPECT_FALSE(harness.has_item("OFF"));
    EXPECT_EQ(harness.params().get<core::ParamId::scale>().value(), 1);

    open_popup();
    EXPECT_TRUE(harness.has_item("OFF"));
    // (20, 600) lies outside the popup. The popup closes in the frame that follows the click.
    harness.click({20.0f, 600.0f});
    harness.frame();
    EXPECT_FALSE(harness.has_item("OFF"));
}

TEST_F(EditorPitchPanel, TheDetailButtonTogglesThePopup) {
    open_popup();
    EXPECT_TRUE(harness.has_item("OFF"));
    // A second click on the detail button closes the popup that the first one opened.
    open_popup();
    harness.frame();
    EXPECT_FALSE(harness.has_item("OFF"));
}

}  // namespace
}  // namespace vorel::editor::test
