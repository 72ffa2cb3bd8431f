#pragma once
// The top row: accent bar, title, the MAIN / ADVANCED view toggle, and on the
// right the bypass toggle and the pitch panel.
#include "vorel/editor/editor_frame.hpp"

namespace vorel::editor {

void header(EditorFrame& frame);

}  // namespace vorel::editor
