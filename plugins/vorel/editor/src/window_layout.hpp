#pragma once
// The arrangement of the whole window: header, body row (note readout, shapes
// and snap beside the gain canvas), controls card, separator and hint line.
#include <optional>

#include "ui/frame_client.hpp"
#include "vorel/editor/editor_frame.hpp"

namespace vorel::editor {

// Builds the window for this frame; returns the size the resize grip asks for.
std::optional<ui::LogicalSize> lay_out_window(EditorFrame& frame);

}  // namespace vorel::editor
