// The fuzzers build the plug-in without its window: an instance has no editor,
// and the host sees no gui extension.
#include "vorel/editor/make_editor.hpp"

namespace vorel::editor {

std::unique_ptr<framework::Editor> make_editor(link::EditorLink, framework::ParamSetter&, framework::EditorHost&) {
    return nullptr;
}

}  // namespace vorel::editor
