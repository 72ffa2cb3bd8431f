/*
 * Builds the editor: a VorelEditor made from the link and parameter setter, placed in an embedded
 * window whose size is kept in the link's parameters as editor_size.
 */
#include "vorel/editor/make_editor.hpp"

#include <memory>

#include "vorel/editor/vorel_editor.hpp"
#include "window/embedded_editor.hpp"

namespace vorel::editor {

std::unique_ptr<framework::Editor> make_editor(link::EditorLink link, framework::ParamSetter& setter,
                                               framework::EditorHost& host) {
    framework::EditorSize& size = link.params->editor_size;
    return window::make_embedded_editor(size, host, std::make_unique<VorelEditor>(std::move(link), setter));
}

}  // namespace vorel::editor
