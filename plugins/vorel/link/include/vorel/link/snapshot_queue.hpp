#pragma once
// Engine snapshots from the audio thread to the editor: the newest two
// records, the oldest discarded when a third arrives. The audio thread's
// publish never waits, loops or allocates; the editor's take never returns a
// partly written record.
#include <optional>

#include "framework/single_writer_ring.hpp"
#include "vorel/core/engine_snapshot.hpp"

namespace vorel::link {

class SnapshotQueue {
public:
    static constexpr std::size_t k_capacity = 2;

    // Audio thread. A full queue drops its oldest record.
    void publish(const core::EngineSnapshot& snapshot) { records_.publish(snapshot); }
    // Editor. The oldest record, never a partly written one; nullopt when empty.
    std::optional<core::EngineSnapshot> take() { return records_.take(); }

private:
    framework::SingleWriterRing<core::EngineSnapshot, k_capacity> records_;
};

}  // namespace vorel::link
