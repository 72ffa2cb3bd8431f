#pragma once
// The controls that set values other than the pitch options: the row of
// macro knobs, the shape buttons, snap to semitone and bypass.
#include "vorel/editor/editor_frame.hpp"

namespace vorel::editor {

// The knobs in equal columns across the available width: six in the MAIN
// view, nine in the ADVANCED view.
void macro_row(EditorFrame& frame);

// "SHAPES": four buttons that rewrite all drawn gains at once.
void shapes(EditorFrame& frame);

// "SNAP TO SEMITONE" (shown in the ADVANCED view).
void snap_toggle(EditorFrame& frame);

// "BYPASS"; laid out by the header.
ImVec2 bypass_toggle_size();
void bypass_toggle(EditorFrame& frame);

}  // namespace vorel::editor
