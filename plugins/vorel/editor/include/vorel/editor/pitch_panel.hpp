#pragma once
// Where the fundamental comes from (AUDIO, MIDI, NOTE) and the pitch options
// in a popup below the detail button: key lock, root, fixed note, bends, the
// played-bass rules, and the input detection listens to (main or sidechain).
// While it listens to a sidechain the host does not connect, the row says so.
#include <string>

#include "ui/layout.hpp"
#include "vorel/editor/editor_frame.hpp"

namespace vorel::editor {

// The detail button's text: the fixed note, the key ("F MAJ"), "BENDS",
// "PLAYED" (the played-bass rules) or "KEY OFF", after "SC " when detecting
// from the sidechain.
std::string detail_text(dsp::Source source, const dsp::Pitch& pitch, bool played,
                        core::Detect detect = core::Detect::Main);

// Added to the header's right-hand group, so it lays out right to left.
void pitch_panel(EditorFrame& frame, ui::Row& row);

// The height of the panel's tallest item.
float pitch_panel_height();

// Two rows of pitch-class labels; with `octaves`, the octave row below.
// Every edit keeps the note within 12..72.
void note_grid(dsp::Pitch& pitch, bool octaves, ItemRects& items);

}  // namespace vorel::editor
