// States loaded on the main thread while the audio thread processes, as when a
// user steps through presets during playback: every load lands, and the audio
// stays finite throughout. Run under ThreadSanitizer for the engine swap.
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "vorel_fixture.hpp"

namespace vorel_test {
namespace {

using test_host::Channels;
using test_host::state_blob;
using test_host::state_document;

// Builds preset i as the exact text a save returns, so the test can compare the two byte for byte;
// for i = 30 tilt is -7.0, the first gain is 6.0, harmonics is 13 and source is audio.
std::string preset(int i) {
    const std::string tilt = std::to_string(-12 + i % 25) + ".0";
    const std::string gain = std::to_string(-24 + i % 37) + ".0";
    std::string gains = "[" + gain;
    for (int h = 1; h < 32; ++h) gains += ",0.0";
    gains += "]";
    return R"({"version":")" VOREL_VERSION
           R"(","params":{"bends":{"bool":false},"between":{"f32":0.0},"bypass":{"bool":false},)"
           R"("detect":{"string":"main"},)"
           R"("gate":{"f32":-42.0},"harmonics":{"i32":)" +
           std::to_string(8 + i % 25) +
           R"(},"mix":{"f32":100.0},"note":{"i32":29},"odd-even":{"f32":0.0},"output":{"f32":0.0},)"
           R"("played":{"bool":false},)"
           R"("scale":{"string":"free"},"smooth":{"f32":10.0},"snap":{"bool":true},"source":{"string":")" +
           (i % 3 == 0   ? "audio"
            : i % 3 == 1 ? "midi"
                         : "note") +
           R"("},"tilt":{"f32":)" + tilt +
           R"(},"width":{"f32":20.0}},"fields":{"editor":"{\"size\":[1040,650]}","vorel-gains":")" + gains + R"("}})";
}

TEST_F(PluginAbi, StatesLoadedWhileProcessingAllLandAndTheAudioStaysFinite) {
    // The largest block the audio thread sends is 512 frames, the same as the maximum passed here.
    ASSERT_TRUE(plugin.activate(48000, 512));
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<bool> finite{true};
    std::thread audio([&] {
        plugin.start_processing();
        tools::InputEvents notes;
        notes.note_on(0, 33, 1.0);
        uint32_t phase = 0;
        // The loop runs until stop is set and at least 8 blocks have been processed, so a quick
        // stop still leaves some processing.
        for (int block = 0; !stop || block < 8; ++block) {
            // Sizes step by 97 modulo 512 and so vary over 1 to 512 frames, so loads land after
            // blocks of many different lengths.
            const uint32_t frames = 1 + (block * 97) % 512;
            Channels audio(2, std::vector<float>(frames));
            for (uint32_t i = 0; i < frames; ++i, ++phase) {
                audio[0][i] = audio[1][i] = 0.5f * std::sin(0.0086f * static_cast<float>(phase % 731));
            }
            // A note-on is sent every 50th block; the return value is not checked on this thread.
            plugin.process(audio, frames, block % 50 == 0 ? &notes : nullptr);
            for (const auto& channel : audio) {
                for (float v : channel) {
                    // Written from the audio thread and read only after join, so the atomic
                    // carries the result across threads.
                    if (!std::isfinite(v)) finite = false;
                }
            }
            ++blocks;
        }
    });
    for (int i = 0; i < 60; ++i) {
        // Each load lands between processed blocks.
        const int processed = blocks;
        while (blocks == processed) std::this_thread::yield();
        const std::string document = preset(i);
        EXPECT_TRUE(plugin.load(state_blob(document))) << i;
        // The saved text must match the preset exactly, so each load has fully replaced the
        // previous one.
        EXPECT_EQ(state_document(plugin.save()), document) << i;
    }
    stop = true;
    // join comes before reading finite, so every block processed has been checked.
    audio.join();
    EXPECT_TRUE(finite);
}

}  // namespace
}  // namespace vorel_test
