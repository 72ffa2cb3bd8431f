/*
 * Draws the note picker: two rows of six selectable pitch-class labels and, when asked, an octave
 * row with minus and plus buttons, the octave number and the full note name. Every control edits
 * pitch.note in place and is noted in ItemRects under a readable name. The pitch panel calls it
 * without octaves for the key-lock root and with octaves for a fixed note.
 */
#include <algorithm>
#include <string>

#include "dsp/notes.hpp"
#include "editor_style.hpp"
#include "ui/button.hpp"
#include "ui/palette.hpp"
#include "ui/text.hpp"
#include "vorel/editor/pitch_panel.hpp"

namespace vorel::editor {
namespace {

constexpr int k_pitch_classes = 12;
constexpr int k_per_row = 6;
const ImVec2 k_cell{30.0f, 22.0f};
constexpr const char* k_minus = "\u2212";
constexpr const char* k_plus = "+";
constexpr int k_octave = 12;

void pitch_class_rows(dsp::Pitch& pitch, ItemRects& items) {
    // Choosing a class keeps the octave: note 45 gives pc 9 and base 36, so clicking class 2 sets
    // 38, clamped into the pitch range.
    const int pc = pitch.note % k_pitch_classes;
    const int base = pitch.note - pc;
    for (int i = 0; i < k_pitch_classes; ++i) {
        // SameLine for every cell but 0 and 6 breaks the twelve classes into two rows of six.
        if (i % k_per_row != 0) ImGui::SameLine();
        const char* name = dsp::pitch_class_name(static_cast<unsigned>(i));
        if (ui::selectable_label(name, i == pc, ui::BODY, k_cell)) {
            pitch.note = static_cast<uint8_t>(
                std::clamp(base + i, int{dsp::k_lowest_pitch_note}, int{dsp::k_highest_pitch_note}));
        }
        items.note_last_item(std::string("note ") + name);
    }
}

void octave_row(dsp::Pitch& pitch, ItemRects& items) {
    // The row is as tall as its tallest part: the framed button, body text or caption.
    const float height = std::max({ui::framed_size(k_minus, ui::BODY).y, ui::BODY.size, k_caption.size});
    ui::Row row(height);
    const char* caption = "OCTAVE";
    row.next(ui::text_size(caption, nullptr, k_caption));
    ui::label(caption, k_caption, ui::MUTED);

    row.next(ui::framed_size(k_minus, ui::BODY));
    // Lowers only when a whole octave still fits above the lowest note, so the pitch class never
    // changes through clamping.
    if (ui::button(k_minus, ui::BODY) && pitch.note > dsp::k_lowest_pitch_note + k_octave - 1) {
        pitch.note = static_cast<uint8_t>(pitch.note - k_octave);
    }
    items.note_last_item("octave down");

    // Integer division gives the octave number in the convention where note 60 reads 4: 60 / 12 =
    // 5, less 1.
    const std::string octave = std::to_string(pitch.note / k_octave - 1);
    row.next(ui::text_size(octave.c_str(), nullptr, ui::MONO));
    ui::label(octave, ui::MONO, ui::INK);

    row.next(ui::framed_size(k_plus, ui::BODY));
    if (ui::button(k_plus, ui::BODY) && pitch.note + k_octave <= dsp::k_highest_pitch_note) {
        pitch.note = static_cast<uint8_t>(pitch.note + k_octave);
    }
    items.note_last_item("octave up");

    const std::string name = dsp::note_name(pitch.note);
    row.next(ui::text_size(name.c_str(), nullptr, ui::BODY));
    ui::label(name, ui::BODY, ui::ACCENT);
    row.end();
}

}  // namespace

void note_grid(dsp::Pitch& pitch, bool octaves, ItemRects& items) {
    pitch_class_rows(pitch, items);
    if (octaves) octave_row(pitch, items);
}

}  // namespace vorel::editor
