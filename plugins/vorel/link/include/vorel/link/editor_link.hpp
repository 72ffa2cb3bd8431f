#pragma once
// What the plug-in hands its editor when both are created: the shared
// parameters (with the drawn gains and the window size) and the snapshot queue.
#include <memory>

#include "snapshot_queue.hpp"
#include "vorel_params.hpp"

namespace vorel {

struct EditorLink {
    std::shared_ptr<VorelParams> params;
    std::shared_ptr<SnapshotQueue> snapshots;
};

}  // namespace vorel
