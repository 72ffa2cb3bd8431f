#pragma once
// The editor of one plug-in instance in a child window of the host's: the
// plug-in's content drawn by the shared window layer.
#include <memory>

#include "framework/editor.hpp"
#include "framework/param_setter.hpp"
#include "vorel/link/editor_link.hpp"

namespace vorel::editor {

// The editor object of one plug-in instance. `setter` and `host` outlive the editor.
std::unique_ptr<framework::Editor> make_editor(link::EditorLink link, framework::ParamSetter& setter,
                                               framework::EditorHost& host);

}  // namespace vorel::editor
