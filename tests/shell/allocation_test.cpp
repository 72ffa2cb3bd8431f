// The audio thread never touches the heap: this binary replaces the global
// allocation functions (the loaded plug-in's calls land here too) and counts
// the calls made while the plug-in processes or resets.
#include <cmath>
#include <cstdlib>
#include <new>

#include "vorel/tools/memory_streams.hpp"
#include "vorel_fixture.hpp"

namespace {

// Both are thread_local, so only calls made on the thread that opened the count are counted.
thread_local bool counting = false;
thread_local long heap_calls = 0;

void* allocate(std::size_t size) {
    if (counting) ++heap_calls;
    // A zero-size request still gets a distinct non-null block, and a failed malloc throws
    // std::bad_alloc as throwing new must.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void release(void* p) {
    // Deleting a null pointer is not counted as a heap call.
    if (counting && p != nullptr) ++heap_calls;
    std::free(p);
}

// Heap calls made by `call`.
template <class Call>
long heap_calls_in(Call call) {
    // The counter is reset and enabled only around the call, so setup and teardown outside it are
    // never counted.
    heap_calls = 0;
    counting = true;
    call();
    counting = false;
    return heap_calls;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The nothrow forms go straight to malloc and bypass allocate, so they add nothing to heap_calls.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
// Sized deletes route through release as well, so every delete form is counted the same way.
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace vorel_test {
namespace {

// Shows that a count of zero means something: calls made inside the plug-in reach the replaced
// operators.
TEST_F(PluginAbi, CountsHeapCallsOfThePlugin) {
    // The counter sees the plug-in's own allocations: saving a state allocates.
    EXPECT_GT(heap_calls_in([&] { (void)plugin.save(); }), 0);
}

TEST_F(PluginAbi, ProcessAndResetNeverTouchTheHeap) {
    ASSERT_TRUE(plugin.activate(48000));
    ASSERT_TRUE(plugin.start_processing());
    const clap_id params[] = {ids::source,    ids::note,  ids::scale,  ids::bends, ids::tilt, ids::odd_even,
                              ids::between,   ids::width, ids::smooth, ids::gate,  ids::mix,  ids::output,
                              ids::harmonics, ids::snap,  ids::bypass, ids::played};
    // Built outside the counted calls: the host's event lists and buffers.
    std::vector<tools::InputEvents> blocks(200);
    // Each block sets one parameter to a tenth step, modulates another, and sends note and raw
    // MIDI note-on (0x90) and note-off (0x80) events at fixed offsets.
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const double step = static_cast<double>(b % 10) / 10.0;
        blocks[b]
            .param_value(0, params[b % std::size(params)], step)
            .param_mod(3, params[(b + 4) % std::size(params)], 0.1)
            .note_on(10, static_cast<int16_t>(30 + b % 20), 0.9)
            .midi(50, 0x90, static_cast<uint8_t>(40 + b % 7), 80)
            .transport(128)
            .note_off(300, static_cast<int16_t>(30 + b % 20))
            .midi(400, 0x80, static_cast<uint8_t>(40 + b % 7), 0);
    }
    test_host::Channels audio(2, std::vector<float>(512));
    std::vector<float> in_left(512), in_right(512);
    float* inputs[] = {in_left.data(), in_right.data()};
    float* outputs[] = {audio[0].data(), audio[1].data()};
    const clap_audio_buffer_t in{inputs, nullptr, 2, 0, 0};
    clap_audio_buffer_t out{outputs, nullptr, 2, 0, 0};
    tools::OutputEvents out_events;
    // Reserving up front keeps the output event list from growing inside a counted process call.
    out_events.events.reserve(1024);

    long calls = 0;
    const test_host::AudioThread audio_thread(host);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        // The input sine is written outside the counted call, so filling the buffers costs nothing
        // in the count.
        for (std::size_t i = 0; i < 512; ++i) in_left[i] = in_right[i] = 0.3f * std::sin(0.05f * (b * 512 + i));
        // A steady time of -1 and a null transport are passed; each block is 512 frames with one
        // input and one output buffer.
        const clap_process_t process{-1, 512, nullptr, &in, &out, 1, 1, blocks[b].clap(), out_events.clap()};
        calls += heap_calls_in([&] { plugin.clap()->process(plugin.clap(), &process); });
        // Every 50th block also resets the plug-in, giving four counted resets over the 200
        // blocks.
        if (b % 50 == 49) calls += heap_calls_in([&] { plugin.clap()->reset(plugin.clap()); });
    }
    // Any single allocation or free during processing or reset fails the test.
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace vorel_test
