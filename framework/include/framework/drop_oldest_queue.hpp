#pragma once
// A bounded queue that drops its oldest record when full, for any number of
// producers and consumers. Each slot carries a sequence stamp, so a record is
// only taken once it has been written whole. pop never waits (it retries only
// while another consumer wins the same record); push backs off (spins, then
// yields) while consumers keep it from making room, so it is not for the
// audio thread. Nothing allocates after construction.
#include <array>
#include <atomic>
#include <cstddef>
#include <optional>
#include <type_traits>

#include "framework/backoff.hpp"

namespace framework {

template <class T, std::size_t Capacity>
class DropOldestQueue {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "a power of two");
    static_assert(std::is_trivially_copyable_v<T>, "records are copied whole");

public:
    DropOldestQueue() {
        for (std::size_t i = 0; i < Capacity; ++i) slots_[i].stamp.store(i, std::memory_order_relaxed);
    }
    DropOldestQueue(const DropOldestQueue&) = delete;
    DropOldestQueue& operator=(const DropOldestQueue&) = delete;

    // Appends, discarding the oldest record when full. False only when the
    // consumer kept the queue busy through the whole back-off (the record is dropped).
    bool push(const T& record) {
        Backoff backoff;
        while (!try_push(record)) {
            (void)pop();
            if (!backoff.pause()) return false;
        }
        return true;
    }

    // The oldest record, or nullopt when none is ready.
    std::optional<T> pop() {
        std::size_t pos = tail_.load(std::memory_order_relaxed);
        for (;;) {
            Slot& slot = slots_[pos & (Capacity - 1)];
            const std::size_t stamp = slot.stamp.load(std::memory_order_acquire);
            const auto lag = static_cast<std::ptrdiff_t>(stamp) - static_cast<std::ptrdiff_t>(pos + 1);
            if (lag == 0) {
                if (tail_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                    T record = slot.record;
                    slot.stamp.store(pos + Capacity, std::memory_order_release);
                    return record;
                }
            } else if (lag < 0) {
                return std::nullopt;
            } else {
                pos = tail_.load(std::memory_order_relaxed);
            }
        }
    }

private:
    bool try_push(const T& record) {
        std::size_t pos = head_.load(std::memory_order_relaxed);
        for (;;) {
            Slot& slot = slots_[pos & (Capacity - 1)];
            const std::size_t stamp = slot.stamp.load(std::memory_order_acquire);
            const auto lag = static_cast<std::ptrdiff_t>(stamp) - static_cast<std::ptrdiff_t>(pos);
            if (lag == 0) {
                if (head_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                    slot.record = record;
                    slot.stamp.store(pos + 1, std::memory_order_release);
                    return true;
                }
            } else if (lag < 0) {
                return false;
            } else {
                pos = head_.load(std::memory_order_relaxed);
            }
        }
    }

    struct Slot {
        std::atomic<std::size_t> stamp{0};
        T record{};
    };

    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
    std::array<Slot, Capacity> slots_;
};

}  // namespace framework
