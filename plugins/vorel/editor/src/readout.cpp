/*
 * Keeps the meters from dropping abruptly. Each received snapshot replaces the readout, but each
 * harmonic's input and output level falls at most k_level_fall_per_snapshot_db below what was
 * shown. Draining applies every queued snapshot in turn.
 */
#include "vorel/editor/readout.hpp"

#include <cmath>

namespace vorel::editor {

// Were the fall 3 dB, shown -10 and received -40 would give -13, while a louder received level is
// taken at once.
float held_level(float shown, float received) { return std::fmax(received, shown - k_level_fall_per_snapshot_db); }

void take_snapshot(core::EngineSnapshot& readout, const core::EngineSnapshot& received) {
    const core::EngineSnapshot shown = readout;
    readout = received;
    for (std::size_t k = 0; k < core::k_harmonic_count; ++k) {
        readout.level_in[k] = held_level(shown.level_in[k], received.level_in[k]);
        readout.level_out[k] = held_level(shown.level_out[k], received.level_out[k]);
    }
}

void drain_snapshots(link::SnapshotQueue& queue, core::EngineSnapshot& readout) {
    while (const auto received = queue.take()) take_snapshot(readout, *received);
}

}  // namespace vorel::editor
