#pragma once
// Engine snapshots from the audio thread to the editor: at most two records,
// the oldest discarded when a third arrives. Neither side blocks or allocates.
#include <optional>

#include "framework/bounded_queue.hpp"
#include "vorel/core/engine_snapshot.hpp"

namespace vorel {

class SnapshotQueue {
public:
    static constexpr std::size_t k_capacity = 2;

    // Never blocks; a full queue drops its oldest record.
    void publish(const EngineSnapshot& snapshot) { (void)records_.push(snapshot); }
    // The oldest record, never a partly written one; nullopt when empty.
    std::optional<EngineSnapshot> take() { return records_.pop(); }

private:
    framework::BoundedQueue<EngineSnapshot, k_capacity> records_;
};

}  // namespace vorel
