#pragma once
// A count of the writes to a set of values that many threads write and one
// reader derives something from. Each writer bumps the count after its write
// (release); the reader reads the count before it reads the values (acquire)
// and derives again only when the count moved since the last time it did.
// Whatever a write changed is then seen by the reader's next derivation: the
// one that read a count at or past that write's bump. Wait-free for both.
#include <atomic>
#include <cstdint>

namespace framework {

class ChangeCount {
public:
    ChangeCount() = default;
    ChangeCount(const ChangeCount&) = delete;
    ChangeCount& operator=(const ChangeCount&) = delete;

    // Writers, after each write.
    void bump() { count_.fetch_add(1, std::memory_order_release); }
    // The reader, before reading the values.
    uint64_t read() const { return count_.load(std::memory_order_acquire); }

private:
    static_assert(std::atomic<uint64_t>::is_always_lock_free);
    std::atomic<uint64_t> count_{0};
};

}  // namespace framework
