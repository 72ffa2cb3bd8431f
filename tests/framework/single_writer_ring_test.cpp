// The ring that carries the engine's snapshots to the editor: one writer that
// never waits, one reader, the newest records kept.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

#include "framework/single_writer_ring.hpp"

namespace framework {
namespace {

TEST(FrameworkSingleWriterRing, KeepsTheNewestAndHandsThemOutOldestFirst) {
    SingleWriterRing<int, 2> ring;
    EXPECT_FALSE(ring.take());
    ring.publish(1);
    EXPECT_EQ(ring.take(), 1);
    EXPECT_FALSE(ring.take());
    for (int i = 2; i <= 6; ++i) ring.publish(i);
    EXPECT_EQ(ring.take(), 5);
    ring.publish(7);  // one unread left: nothing is dropped
    EXPECT_EQ(ring.take(), 6);
    EXPECT_EQ(ring.take(), 7);
    EXPECT_FALSE(ring.take());
}

// A record taken out is always one that went in whole, never an older one
// after a newer, however the two threads interleave; the writer runs far
// ahead of the reader, so the reader is lapped while it copies.
TEST(FrameworkSingleWriterRing, NeverHandsOutATornOrStaleRecord) {
    struct Record {
        std::array<uint32_t, 66> words;  // not a whole number of 8-byte words
        bool flag;
    };
    SingleWriterRing<Record, 2> ring;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        Record record{};
        for (uint32_t n = 1; n <= 200000; ++n) {
            record.words.fill(n);
            record.flag = n % 2 == 1;
            ring.publish(record);
        }
        done = true;
    });
    uint32_t last = 0;
    long taken = 0;
    long torn = 0;
    long backwards = 0;
    while (!done.load()) {
        if (const auto record = ring.take()) {
            ++taken;
            for (uint32_t word : record->words) torn += word != record->words[0];
            torn += record->flag != (record->words[0] % 2 == 1);
            backwards += record->words[0] <= last;
            last = record->words[0];
        }
    }
    writer.join();
    // After the writer is done, the newest record is still there to take.
    while (const auto record = ring.take()) last = record->words[0];
    EXPECT_EQ(last, 200000u);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
}

}  // namespace
}  // namespace framework
