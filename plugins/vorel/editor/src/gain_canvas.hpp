#pragma once
// The harmonic gain canvas: one column per harmonic in which the drawn gains
// are painted with the pointer, with the effective gains, the shaped range,
// some harmonic frequencies and the level bars of every harmonic.
#include "vorel/editor/editor_frame.hpp"

namespace vorel::editor {

inline constexpr float k_canvas_height = 330.0f;

// Takes the available width; edits the frame's gains and stroke, sets the hint.
void gain_canvas(EditorFrame& frame);

}  // namespace vorel::editor
