#pragma once
// Waiting for another thread without a lock: short spins that double in
// length, then yields of the thread, then giving up. Never for the audio thread.

namespace framework {

class Backoff {
public:
    // Waits a little longer than last time; false once the whole back-off is spent.
    bool pause();

private:
    unsigned round_ = 0;
};

}  // namespace framework
