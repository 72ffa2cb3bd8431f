// The plug-in used from two threads at once, as a DAW does: an audio thread
// processes automated blocks while the main thread reads parameter values and
// texts and saves states. Built with ThreadSanitizer, this finds any data the
// two threads share without synchronisation.
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "vorel_fixture.hpp"

namespace vorel_test {
namespace {

using test_host::Channels;

constexpr uint32_t k_block = 256;
constexpr int k_blocks = 400;  // about 2 s of audio at 48 kHz

const clap_id k_automated[] = {ids::tilt, ids::odd_even, ids::width, ids::mix, ids::harmonics, ids::source};

// The audio thread's work: blocks of a bass tone, every block with new
// values for some parameters and a note now and then.
void process_blocks(test_host::TestPlugin& plugin, std::atomic<bool>& finite) {
    ASSERT_TRUE(plugin.start_processing());
    Channels audio(2, std::vector<float>(k_block));
    uint64_t frame = 0;
    for (int b = 0; b < k_blocks; ++b) {
        for (uint32_t i = 0; i < k_block; ++i, ++frame) {
            const float v = 0.4f * std::sin(2.0f * 3.14159265f * 55.0f * static_cast<float>(frame) / 48000.0f);
            audio[0][i] = audio[1][i] = v;
        }
        tools::InputEvents events;
        const clap_id param = k_automated[b % std::size(k_automated)];
        events.param_value(static_cast<uint32_t>(b * 37) % k_block, param, (b % 7) / 6.0);
        if (b % 50 == 0) events.note_on(0, static_cast<int16_t>(28 + b / 50), 0.8);
        ASSERT_EQ(plugin.process(audio, k_block, &events), clap_abi::process_continue);
        for (const std::vector<float>& channel : audio) {
            for (float s : channel) {
                if (!std::isfinite(s)) finite = false;
            }
        }
    }
}

TEST_F(PluginAbi, ProcessesWhileTheMainThreadReadsValuesAndSavesStates) {
    ASSERT_TRUE(plugin.activate(48000, k_block));
    const auto* params = plugin.extension<clap_plugin_params_t>("clap.params");
    ASSERT_NE(params, nullptr);
    std::vector<clap_id> ids_all;
    for (uint32_t i = 0; i < params->count(plugin.clap()); ++i) {
        clap_param_info_t info{};
        ASSERT_TRUE(params->get_info(plugin.clap(), i, &info));
        ids_all.push_back(info.id);
    }

    std::atomic<bool> finite{true};
    std::atomic<bool> done{false};
    std::thread audio([&] {
        process_blocks(plugin, finite);
        done = true;
    });
    int saves = 0;
    bool values_readable = true;
    bool states_whole = true;
    // At least once, should a loaded machine run this thread only after the blocks.
    do {
        for (const clap_id id : ids_all) {
            const std::optional<double> value = plugin.value(id);
            values_readable = values_readable && value && plugin.text(id, *value);
        }
        const std::vector<uint8_t> blob = plugin.save();
        states_whole = states_whole && blob.size() > 8 && test_host::state_document(blob).size() == blob.size() - 8;
        ++saves;
    } while (!done);
    audio.join();
    EXPECT_TRUE(finite);
    EXPECT_TRUE(values_readable);
    EXPECT_TRUE(states_whole);
    EXPECT_GT(saves, 0);
}

}  // namespace
}  // namespace vorel_test
