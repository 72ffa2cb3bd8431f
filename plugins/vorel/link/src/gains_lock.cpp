/*
 * Implements a reader-writer spin lock over one 32-bit word: the k_writer bit marks a writer, and
 * the rest of the word counts readers up to k_max_readers. try_read makes a single attempt, while
 * read waits for the lock. Writers go through the Writer guard, which locks in its constructor. On
 * destruction the guard poisons the gains if an exception is unwinding, releases the lock, then
 * bumps the change counter if one is set. Poisoned gains are never handed out.
 */
#include "vorel/link/gains_lock.hpp"

#include <exception>

#include "framework/backoff.hpp"

namespace vorel::link {
namespace {

// Waits with the framework's back-off, starting over once it is spent.
template <class TryAcquire>
void acquire(TryAcquire try_acquire) {
    // When pause reports the back-off as spent, a fresh one starts, so waiting never gives up.
    framework::Backoff backoff;
    while (!try_acquire()) {
        if (!backoff.pause()) backoff = framework::Backoff{};
    }
}

}  // namespace

bool GainsLock::try_lock_shared() const {
    uint32_t word = word_.load(std::memory_order_relaxed);
    // A failed compare_exchange_weak reloads `word`, so the writer bit and reader limit are
    // checked again before each retry.
    while ((word & k_writer) == 0 && word < k_max_readers) {
        if (word_.compare_exchange_weak(word, word + 1, std::memory_order_acquire, std::memory_order_relaxed))
            return true;
    }
    return false;
}

void GainsLock::lock_shared() const {
    acquire([this] { return try_lock_shared(); });
}

void GainsLock::unlock_shared() const { word_.fetch_sub(1, std::memory_order_release); }

void GainsLock::lock() const {
    acquire([this] {
        // Only a word of 0 (no writer, no readers) can become k_writer, so a writer waits until
        // every reader has left.
        uint32_t expected = 0;
        return word_.compare_exchange_weak(expected, k_writer, std::memory_order_acquire, std::memory_order_relaxed);
    });
}

void GainsLock::unlock() const { word_.store(0, std::memory_order_release); }

bool GainsLock::try_read(core::Gains& out) const {
    if (!try_lock_shared()) return false;
    const bool usable = !poisoned();
    if (usable) out = gains_;
    unlock_shared();
    return usable;
}

core::Gains GainsLock::read() const {
    lock_shared();
    const core::Gains gains = poisoned() ? core::Gains{} : gains_;
    unlock_shared();
    return gains;
}

GainsLock::Writer::Writer(GainsLock& lock) : lock_(lock), exceptions_(std::uncaught_exceptions()) { lock_.lock(); }

GainsLock::Writer::~Writer() {
    // More uncaught exceptions than at construction means this scope is being left by a throw, so
    // the gains may be half-written.
    if (std::uncaught_exceptions() > exceptions_) lock_.poisoned_.store(true, std::memory_order_release);
    lock_.unlock();
    // The change counter is bumped after unlocking, so anyone reacting to it can take the lock at
    // once.
    if (lock_.changes_ != nullptr) lock_.changes_->bump();
}

}  // namespace vorel::link
