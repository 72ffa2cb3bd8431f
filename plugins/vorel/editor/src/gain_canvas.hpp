#pragma once
// The harmonic gain canvas: one column per harmonic in which the drawn gains
// are painted with the pointer, with the effective gains, the shaped range,
// some harmonic frequencies and the level bars of every harmonic.
#include "vorel/editor/editor_frame.hpp"

namespace vorel::editor {

inline constexpr float k_canvas_height = 330.0f;      // in a window tall enough for it
inline constexpr float k_min_canvas_height = 240.0f;  // in a window below the smallest size

// Takes the available width and `height`; edits the frame's gains and stroke,
// sets the hint.
void gain_canvas(EditorFrame& frame, float height);

}  // namespace vorel::editor
