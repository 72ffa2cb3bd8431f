// Counts every heap allocation and release on the audio-thread operations. The
// global operator new is replaced, so this lives in an executable of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "../engine_harness.hpp"

namespace {

// The replaced operators serve every allocation in the process, so only calls made while a
// HeapWatch is alive are counted.
std::atomic<bool> counting{false};
// Allocations and non-null releases share one counter, so one new and one delete count as 2.
std::atomic<std::size_t> heap_calls{0};

void* allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) heap_calls.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, so a zero-size request asks for 1 byte and operator new still
    // returns a distinct pointer.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* allocate_aligned(std::size_t size, std::align_val_t alignment) {
    if (counting.load(std::memory_order_relaxed)) heap_calls.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc needs a size that is a multiple of the alignment, e.g. 20 bytes at 64 rounds
    // to 64; size 0 asks for one alignment's worth.
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded == 0 ? align : rounded)) return p;
    throw std::bad_alloc();
}

void release(void* p) {
    // Deleting null is legal and touches no block, so it is not counted.
    if (p != nullptr && counting.load(std::memory_order_relaxed)) heap_calls.fetch_add(1, std::memory_order_relaxed);
    std::free(p);
}

// Counts heap calls made while it lives.
class HeapWatch {
public:
    HeapWatch() {
        // Cleared before counting starts, so calls made by earlier tests do not leak into this
        // watch.
        heap_calls = 0;
        counting = true;
    }
    ~HeapWatch() { counting = false; }
    std::size_t calls() const { return heap_calls.load(); }
};

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The nothrow form reuses the throwing path and turns bad_alloc into a null pointer.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocate_aligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocate_aligned(size, alignment); }
// Each delete form goes to free, which matches both malloc and aligned_alloc.
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }

namespace vorel::core {
namespace {

// Plays through every source: tone on and off, MIDI notes past the queue and
// held-note limits, settings changes, invalid records, snapshots and a reset.
void exercise(Engine& engine, const std::vector<float>& tone, std::vector<float>& block) {
    // Each source gets its own record: one band at -12 dB, with bends on only for the audio
    // source.
    for (const Source source : {Source::Audio, Source::Midi, Source::Note}) {
        Settings s;
        s.source = source;
        s.gains[2] = -12.0f;
        s.pitch.bends = source == Source::Audio;
        static_cast<void>(engine.apply(s));
        // Seventy simultaneous notes, 30 to 99, are what pushes past the queue and held-note
        // limits.
        for (uint8_t note = 30; note < 100; ++note) engine.note_on(note);
        for (std::size_t i = 0; i < tone.size(); ++i) {
            // One note is released every 997 samples, and i % 70 cycles through the notes held.
            if (i % 997 == 0) engine.note_off(static_cast<uint8_t>(30 + i % 70));
            // Note 200 lies above MIDI's 0 to 127 range.
            if (i % 1500 == 0) engine.note_on(static_cast<uint8_t>(200));
            // Tone in the first half and silence in the second, so the input also falls away.
            const float x = i < tone.size() / 2 ? tone[i] : 0.0f;
            engine.process({x, 0.5f * x});
            if (i % 1600 == 0) static_cast<void>(engine.snapshot());
        }
        // The block path, in place, with blocks from 1 to 4096 frames and notes between them.
        for (std::size_t start = 0, size = 1; start + size <= block.size(); start += size, size = size * 7 % 4096 + 1) {
            // Block sizes run 1, 8, 57, 400, 2801, 3224 and so on, always between 1 and 4096,
            // until the next block would pass the end of the 48000-sample buffer.
            engine.note_on(static_cast<uint8_t>(30 + size % 40));
            // Mono and in place: input and output pointers match and the right channel is null.
            engine.process({block.data() + start, nullptr, block.data() + start, nullptr}, size);
            if (size % 3 == 0) engine.note_off(static_cast<uint8_t>(30 + size % 40));
            static_cast<void>(engine.snapshot());
        }
        // The out-of-range tilt is the invalid record; only allocation is measured, so apply's
        // result is dropped.
        s.tilt = 100.0f;
        static_cast<void>(engine.apply(s));
        engine.reset();
        static_cast<void>(engine.snapshot());
    }
}

TEST(NoAllocation, AudioThreadOperationsNeverTouchTheHeap) {
    // The engine and both buffers are made before the watch starts, so their allocations are not
    // counted.
    Engine engine = testing::make_engine(Settings{});
    const auto tone = testing::sine(48000.0f, 98.0f, 0.5f, 48000);
    std::vector<float> block = tone;
    HeapWatch watch;
    exercise(engine, tone, block);
    // Read while the watch is alive: its destructor stops counting, but the count is only cleared
    // when the next watch is built.
    const std::size_t calls = watch.calls();
    EXPECT_EQ(calls, 0u);
}

TEST(NoAllocation, TheWatchSeesAnAllocation) {
    HeapWatch watch;
    // The functions themselves: a new-expression may be optimised away.
    void* p = ::operator new(sizeof(int));
    ::operator delete(p);
    const std::size_t calls = watch.calls();
    // One allocation and one release give 2, which shows the replaced operators are the ones in
    // use.
    EXPECT_EQ(calls, 2u);
}

}  // namespace
}  // namespace vorel::core
