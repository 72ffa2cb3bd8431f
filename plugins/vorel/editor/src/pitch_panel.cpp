/*
 * Draws the PITCH FROM row and its detail popup. pitch_panel lays the row out from the right edge:
 * the detail button (absent for MIDI), the three source choices, the caption and, when the readout
 * reports a missing sidechain, a warning. The detail button's label comes from detail_text and it
 * toggles a popup placed by PopupBelow, which shows either the note grid or the key-lock settings,
 * then the detection input. All choices write straight into frame.settings.
 */
#include "vorel/editor/pitch_panel.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "choice.hpp"
#include "dsp/notes.hpp"
#include "editor_style.hpp"
#include "popup_below.hpp"
#include "ui/button.hpp"
#include "ui/palette.hpp"
#include "ui/text.hpp"

namespace vorel::editor {
namespace {

constexpr ui::TextStyle k_choice_text = ui::regular(13.0f);
constexpr ui::TextStyle k_scale_text = ui::regular(12.0f);
constexpr const char* k_pitch_popup = "pitch-detail";

// One value a row of selectable labels offers.
template <class T>
struct Option {
    const char* label;
    T value;
    const char* tooltip;
};

// Added right to left: on screen they read AUDIO, MIDI, NOTE.
constexpr Option<dsp::Source> k_sources[] = {
    {"NOTE", dsp::Source::Note, "You set the note; the audio only starts and stops it. Nothing is detected."},
    {"MIDI", dsp::Source::Midi,
     "Notes from MIDI input. In FL, set the channel's MIDI output port and this effect's input port to the same number."},
    {"AUDIO", dsp::Source::Audio,
     "Detect the pitch from the audio. When detection is unsure, tracked processing steps back instead of guessing."},
};

struct ScaleChoice {
    const char* label;
    const char* short_label;  // on the detail button
    dsp::Scale scale;
    const char* tooltip;
};

constexpr ScaleChoice k_scales[] = {
    {"OFF", "KEY OFF", dsp::Scale::Off, "Any pitch, also between notes."},
    {"MINOR", "MIN", dsp::Scale::Minor, "Only notes of the natural minor scale."},
    {"MAJOR", "MAJ", dsp::Scale::Major, "Only notes of the major scale."},
    {"ROOT ONLY", "ROOT", dsp::Scale::Root, "Only the root: detection picks the octave."},
};

constexpr Option<core::Detect> k_detects[] = {
    {"MAIN", core::Detect::Main, "Detect from the audio this effect equalises."},
    {"SIDECHAIN", core::Detect::Sidechain,
     "Detect from the sidechain input, a clean sub or DI say, while the main input is equalised."},
};

constexpr const char* k_no_sidechain = "NO SIDECHAIN";

// Falls back to the first entry, OFF, for a scale not in the table.
const ScaleChoice& scale_choice(dsp::Scale scale) {
    for (const ScaleChoice& option : k_scales) {
        if (option.scale == scale) return option;
    }
    return k_scales[0];
}

void key_lock(core::Settings& settings, ItemRects& items) {
    dsp::Pitch& pitch = settings.pitch;
    ui::label("KEY LOCK", k_caption, ui::MUTED);
    bool first = true;
    for (const ScaleChoice& option : k_scales) {
        if (!first) ImGui::SameLine();
        first = false;
        choice(option.label, pitch.scale, option.scale, k_scale_text, option.tooltip, items);
    }
    // The root grid appears only while a scale is on, without octaves, so it sets the pitch class
    // and keeps the octave.
    if (pitch.scale != dsp::Scale::Off) {
        ui::add_space(4.0f);
        ui::label("ROOT", k_caption, ui::MUTED);
        note_grid(pitch, false, items);
    }
    ui::add_space(6.0f);
    ui::checkbox("Follow bends", pitch.bends, ui::BODY);
    items.note_last_item("Follow bends");
    ui::tooltip(
        "Retune on every bend and switch notes within 10 ms. Fast, but it flickers on growls. "
        "Off holds each note until a new one is clear.");
    ui::checkbox("Played bass", settings.played, ui::BODY);
    items.note_last_item("Played bass");
    ui::tooltip(
        "For played basses: right after each attack, take the new note or octave within 20 ms instead of waiting. "
        "Leave off for synths whose level pumps.");
}

void detect_choice(core::Detect& detect, ItemRects& items) {
    ui::add_space(6.0f);
    ui::label("DETECT FROM", k_caption, ui::MUTED);
    bool first = true;
    for (const Option<core::Detect>& option : k_detects) {
        if (!first) ImGui::SameLine();
        first = false;
        choice(option.label, detect, option.value, k_scale_text, option.tooltip, items);
    }
}

void detail_popup(EditorFrame& frame, dsp::Source source, ImVec2 button_min, ImVec2 button_max, bool close) {
    const float padding = ImGui::GetStyle().WindowPadding.x;
    // At least the popup's content width plus padding on both sides, and never narrower than the
    // button.
    const float min_width = std::max(k_popup_min_width + 2.0f * padding, button_max.x - button_min.x);
    // Must be made each frame before BeginPopup, since it sets the next window's position and size
    // limits.
    const PopupBelow placed("pitch-detail-width", button_min, button_max, min_width);
    if (!ImGui::BeginPopup(k_pitch_popup)) return;
    // Saves this frame's width so the next frame's placement can keep the popup inside the window.
    placed.keep_width();
    if (source == dsp::Source::Note) {
        note_grid(frame.settings.pitch, true, frame.items);
    } else {
        key_lock(frame.settings, frame.items);
    }
    detect_choice(frame.settings.detect, frame.items);
    // close is set when the button is clicked while the popup was already open, so a second click
    // closes it.
    if (close || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void detail_button(EditorFrame& frame, ui::Row& row, dsp::Source source) {
    const std::string text = detail_text(source, frame.settings.pitch, frame.settings.played, frame.settings.detect);
    row.next_from_right(ui::framed_size(text.c_str(), k_choice_text));
    // Read before the button, so the state before the click decides whether it opens or closes the
    // popup.
    const bool open = ImGui::IsPopupOpen(k_pitch_popup);
    // "###detail" keeps the widget ID fixed while the visible label changes with the settings.
    const bool clicked = ui::button((text + "###detail").c_str(), k_choice_text, ui::ACCENT);
    frame.items.note_last_item("detail");
    ui::tooltip(source == dsp::Source::Note ? "The note this plugin follows. Nothing is detected: set the drop's root."
                                            : "Key lock, Follow bends and Played bass for detection.");
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    if (clicked && !open) ImGui::OpenPopup(k_pitch_popup);
    // Called every frame with the button's rectangle; it returns at once while the popup is
    // closed.
    detail_popup(frame, source, min, max, clicked && open);
}

void source_choice(EditorFrame& frame, ui::Row& row) {
    for (const Option<dsp::Source>& option : k_sources) {
        // next_from_right places each choice left of the previous one, so the table's first entry
        // ends up rightmost.
        row.next_from_right(ui::framed_size(option.label, k_choice_text));
        choice(option.label, frame.settings.source, option.value, k_choice_text, option.tooltip, frame.items);
    }
}

}  // namespace

// Priority is fixed source, then scale, then bends, then played: sidechain detection with Minor on
// note 45 gives "SC ", pitch class 9's name and " MIN".
std::string detail_text(dsp::Source source, const dsp::Pitch& pitch, bool played, core::Detect detect) {
    const std::string input = detect == core::Detect::Sidechain ? "SC " : "";
    if (source == dsp::Source::Note) return input + dsp::note_name(pitch.note);
    if (pitch.scale != dsp::Scale::Off) {
        return input + dsp::pitch_class_name(pitch.note % 12) + " " + scale_choice(pitch.scale).short_label;
    }
    if (pitch.bends) return input + "BENDS";
    return input + (played ? "PLAYED" : "KEY OFF");
}

// The row must fit both a framed choice button and a caption line.
float pitch_panel_height() { return std::max(ui::framed_size("NOTE", k_choice_text).y, k_caption.size); }

void pitch_panel(EditorFrame& frame, ui::Row& row) {
    // Scopes the IDs of every widget in the panel under "pitch".
    ImGui::PushID("pitch");
    const dsp::Source source = frame.settings.source;
    // MIDI gets no detail button, since neither the note nor the detection settings apply to it.
    if (source != dsp::Source::Midi) detail_button(frame, row, source);
    source_choice(frame, row);
    const char* caption = "PITCH FROM";
    row.next_from_right(ui::text_size(caption, nullptr, k_caption));
    ui::label(caption, k_caption, ui::MUTED);
    // The warning is drawn last, so it lands leftmost, left of the caption.
    if (source != dsp::Source::Midi && frame.state.readout.sidechain_missing) {
        row.next_from_right(ui::text_size(k_no_sidechain, nullptr, k_caption));
        ui::label(k_no_sidechain, k_caption, ui::ACCENT);
        frame.items.note_last_item(k_no_sidechain);
        ui::tooltip(
            "Detection listens to the sidechain, but the host connects none: the bands pass through. "
            "Route a signal to this effect's sidechain input, or detect from MAIN.");
    }
    ImGui::PopID();
}

}  // namespace vorel::editor
