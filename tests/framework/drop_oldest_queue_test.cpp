// The queue behind the parameter setter: any number of producers and
// consumers, the oldest record dropped when full.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

#include "framework/drop_oldest_queue.hpp"

namespace framework {
namespace {

TEST(FrameworkDropOldestQueue, DropsTheOldestWhenFull) {
    DropOldestQueue<int, 2> queue;
    EXPECT_FALSE(queue.pop());
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(queue.push(i));
    EXPECT_EQ(queue.pop(), 4);
    EXPECT_EQ(queue.pop(), 5);
    EXPECT_FALSE(queue.pop());
}

// A record taken out is always one that went in whole, however the two
// threads interleave.
TEST(FrameworkDropOldestQueue, NeverHandsOutATornRecord) {
    struct Record {
        std::array<uint32_t, 64> words;
    };
    DropOldestQueue<Record, 2> queue;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        Record record{};
        for (uint32_t n = 1; n <= 200000; ++n) {
            record.words.fill(n);
            queue.push(record);
        }
        done = true;
    });
    uint32_t last = 0;
    long taken = 0;
    long torn = 0;
    long backwards = 0;
    while (!done || taken == 0) {
        if (const auto record = queue.pop()) {
            ++taken;
            for (uint32_t word : record->words) torn += word != record->words[0];
            backwards += record->words[0] <= last;
            last = record->words[0];
        }
    }
    producer.join();
    EXPECT_GT(taken, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
}

}  // namespace
}  // namespace framework
