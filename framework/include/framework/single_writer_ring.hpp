#pragma once
// The newest Capacity records from one writer that never waits, taken oldest
// first by one reader. Writing when Capacity records are unread drops the
// oldest of them. The writer neither allocates, loops nor waits; the reader
// never returns a partly written record, and retries (without waiting for
// the writer) when the writer overwrites the record it is copying.
//
// Limits: one writer thread and one reader thread at a time; records are
// plain values, copied whole (as words, so both sides stay data-race free).
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

namespace framework {

template <class T, std::size_t Capacity>
class SingleWriterRing {
    static_assert(Capacity >= 1);
    static_assert(std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T>, "records are copied whole");

public:
    SingleWriterRing() = default;
    SingleWriterRing(const SingleWriterRing&) = delete;
    SingleWriterRing& operator=(const SingleWriterRing&) = delete;

    // Writer: appends `record`, dropping the oldest unread one beyond Capacity.
    void publish(const T& record) {
        const uint64_t index = written_.load(std::memory_order_relaxed);
        Slot& slot = slots_[index % k_slots];
        // Odd while writing record `index`, then even once it is whole.
        slot.stamp.store(2 * index + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        Words words{};
        std::memcpy(words.data(), &record, sizeof(T));
        for (std::size_t i = 0; i < k_words; ++i) slot.words[i].store(words[i], std::memory_order_relaxed);
        slot.stamp.store(2 * index + 2, std::memory_order_release);
        written_.store(index + 1, std::memory_order_release);
    }

    // Reader: the oldest unread record among the newest Capacity, or nullopt
    // when every record written has been taken.
    std::optional<T> take() {
        for (;;) {
            const uint64_t written = written_.load(std::memory_order_acquire);
            if (written - next_ > Capacity) next_ = written - Capacity;
            if (next_ == written) return std::nullopt;
            const Slot& slot = slots_[next_ % k_slots];
            const uint64_t whole = 2 * next_ + 2;
            if (slot.stamp.load(std::memory_order_acquire) != whole) continue;  // overwritten since
            Words words;
            for (std::size_t i = 0; i < k_words; ++i) words[i] = slot.words[i].load(std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (slot.stamp.load(std::memory_order_relaxed) != whole) continue;  // overwritten while copied
            ++next_;
            T record;
            std::memcpy(&record, words.data(), sizeof(T));
            return record;
        }
    }

private:
    // One slot more than Capacity: the record being written is never one the
    // reader may still take.
    static constexpr std::size_t k_slots = Capacity + 1;
    static constexpr std::size_t k_words = (sizeof(T) + sizeof(uint64_t) - 1) / sizeof(uint64_t);
    using Words = std::array<uint64_t, k_words>;

    struct Slot {
        std::atomic<uint64_t> stamp{0};
        std::array<std::atomic<uint64_t>, k_words> words{};
    };

    alignas(64) std::atomic<uint64_t> written_{0};  // records ever published
    alignas(64) uint64_t next_ = 0;                 // reader's: the next record it takes
    std::array<Slot, k_slots> slots_{};
};

}  // namespace framework
