#pragma once
// The undo and redo buttons of the header: curved arrows, faint while there
// is nothing to undo or redo; tooltips "Undo" and "Redo", with what would
// change ("Undo: Tilt").
#include "ui/layout.hpp"
#include "vorel/editor/editor_frame.hpp"

namespace vorel::editor {

// Added to the header's left group: one item 38 px wide (48 px with the
// spacing before it).
void undo_buttons(EditorFrame& frame, ui::Row& row);

}  // namespace vorel::editor
