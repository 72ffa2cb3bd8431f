#pragma once
// What the plug-in hands its editor when both are created: the shared
// parameters (with the drawn gains and the window size) and the snapshot queue.
#include <memory>

#include "framework/editor.hpp"
#include "framework/param_setter.hpp"
#include "snapshot_queue.hpp"
#include "vorel_params.hpp"

namespace vorel {

struct EditorLink {
    std::shared_ptr<VorelParams> params;
    std::shared_ptr<SnapshotQueue> snapshots;
};

// Provided by the editor library: the editor object of one plug-in instance.
// `setter` and `host` outlive the editor.
std::unique_ptr<framework::Editor> make_editor(EditorLink link, framework::ParamSetter& setter,
                                               framework::EditorHost& host);

}  // namespace vorel
