#pragma once
// What the panels of one editor frame work on.
#include "vorel/core/settings.hpp"
#include "vorel/editor/edit_history.hpp"
#include "vorel/editor/editor_state.hpp"
#include "vorel/editor/item_rects.hpp"

namespace vorel::editor {

struct EditorFrame {
    core::Settings& settings;  // this frame's copy; the widgets edit only this
    EditorState& state;
    ItemRects& items;
    EditHistory& history;  // the undo and redo buttons ask it for moves
};

}  // namespace vorel::editor
