#pragma once
// The top of the left card: the followed note, how sure the engine is, the
// lookahead and where the pitch comes from.
#include <string>

#include "vorel/editor/editor_frame.hpp"

namespace vorel::editor {

struct NoteLines {
    std::string big;  // the note name, "?" or an em dash
    std::string small;
    bool has_note;  // drawn in INK instead of FAINT
};

NoteLines note_lines(const core::EngineSnapshot& readout);
std::string status_line(const core::EngineSnapshot& readout, const core::Settings& settings);

void note_readout(EditorFrame& frame);

}  // namespace vorel::editor
