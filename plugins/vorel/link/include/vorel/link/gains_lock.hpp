#pragma once
// The 32 drawn gains behind a reader-writer lock. The audio thread only ever
// tries once to read and never waits; the editor and the state loader write.
// A writer that is interrupted while holding the lock poisons it: readers then
// fall back instead of trusting a half-written set.
#include <atomic>
#include <cstdint>

#include "framework/change_count.hpp"
#include "vorel/core/settings.hpp"

namespace vorel::link {

class GainsLock {
public:
    GainsLock() = default;
    GainsLock(const GainsLock&) = delete;
    GainsLock& operator=(const GainsLock&) = delete;

    // One attempt, never waiting: false when a writer holds the lock, the
    // reader count is at its limit, or the lock is poisoned.
    bool try_read(core::Gains& out) const;
    // Waits for a writer to finish; 32 x 0.0 when poisoned.
    core::Gains read() const;
    // Waits for readers and writers to leave.
    void write(const core::Gains& gains) { writer().gains() = gains; }
    bool poisoned() const { return poisoned_.load(std::memory_order_acquire); }
    // Before the lock is shared: every later write bumps `changes` once it has
    // let go of the lock.
    void count_changes_in(framework::ChangeCount& changes) { changes_ = &changes; }

    // Holds the write lock while it lives; left by an exception, it poisons the lock.
    class Writer {
    public:
        explicit Writer(GainsLock& lock);
        ~Writer();
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;
        core::Gains& gains() { return lock_.gains_; }

    private:
        GainsLock& lock_;
        int exceptions_;
    };
    // Waits for readers and writers to leave.
    Writer writer() { return Writer(*this); }

private:
    // Lock word: the writer bit, and below it the number of readers.
    static constexpr uint32_t k_writer = 1u << 31;
    static constexpr uint32_t k_max_readers = k_writer - 1;

    bool try_lock_shared() const;
    void lock_shared() const;
    void unlock_shared() const;
    void lock() const;
    void unlock() const;

    mutable std::atomic<uint32_t> word_{0};
    std::atomic<bool> poisoned_{false};
    core::Gains gains_{};
    framework::ChangeCount* changes_ = nullptr;  // set before sharing, then only read
};

}  // namespace vorel::link
