#pragma once
// Snapshots from the engine into the editor's readout, with the level
// ballistics of the display: a rise shows at once, a fall is at most 3 dB per
// snapshot received.
#include "vorel/core/engine_snapshot.hpp"
#include "vorel/link/snapshot_queue.hpp"

namespace vorel::editor {

inline constexpr float k_level_fall_per_snapshot_db = 3.0f;

// The shown level after one snapshot; a side that is not a number is ignored.
float held_level(float shown, float received);

// Copies `received` into `readout`, holding each of its 64 levels.
void take_snapshot(core::EngineSnapshot& readout, const core::EngineSnapshot& received);

// Takes every queued snapshot in order, each with its own fall step.
void drain_snapshots(link::SnapshotQueue& queue, core::EngineSnapshot& readout);

}  // namespace vorel::editor
