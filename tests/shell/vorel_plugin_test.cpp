// The plug-in object behind the framework: snapshots, note dispatch and when
// the settings are built, which a host cannot observe through the C ABI.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "clap_abi/factory/preset_discovery.hpp"
#include "no_editor_host.hpp"
#include "vorel/shell/vorel_plugin.hpp"
#include "vorel/tools/event_lists.hpp"

namespace vorel::shell {
namespace {

constexpr framework::AudioLayout k_stereo{0, "Stereo", 2, "stereo"};

class VorelPluginObject : public ::testing::Test {
protected:
    // Runs `frames` of silence in one piece, with `events` if given.
    void run(uint32_t frames, const tools::InputEvents* events = nullptr) {
        std::vector<float> left(frames);
        std::vector<float> right(frames);
        float* channels[] = {left.data(), right.data()};
        framework::AudioBlock block{channels, frames};
        const clap_input_events_t* list = events != nullptr ? events->clap() : nullptr;
        framework::NoteEvents notes(list, 0, list != nullptr ? list->size(list) : 0, 0);
        EXPECT_EQ(plugin.process(block, notes), clap_abi::process_continue);
    }

    // As the framework activates: build, reset when a state load asks for
    // it, then swap in.
    bool initialize(float rate, bool reset = false) {
        framework::InitContext context;
        auto activation = plugin.initialize(k_stereo, {rate, 1, 4096}, context);
        if (!activation) return false;
        if (reset) activation->reset();
        (void)plugin.commit(std::move(activation), reset);
        return true;
    }

    int drain() {
        int count = 0;
        while (snapshots()->take()) ++count;
        return count;
    }

    std::shared_ptr<link::SnapshotQueue> snapshots() { return plugin.editor_link().snapshots; }

    test_host::NoEditorHost host;
    framework::ParamSetter setter{nullptr};
    VorelPlugin plugin{framework::Services{setter, host}};
};

TEST_F(VorelPluginObject, PublishesASnapshotEverySampleRateOverThirtySamples) {
    ASSERT_TRUE(initialize(48000));
    for (int block = 1; block <= 3; ++block) {
        run(512);
        EXPECT_EQ(drain(), 0) << block;
    }
    run(512);  // samples 1537..2048 hold the 1600th
    EXPECT_EQ(drain(), 1);
    run(1600 - (2048 - 1600) - 1);
    EXPECT_EQ(drain(), 0);
    run(1);
    EXPECT_EQ(drain(), 1);
}

TEST_F(VorelPluginObject, TheIntervalFollowsTheRateAndTheQueueKeepsTheNewestTwo) {
    ASSERT_TRUE(initialize(44100));
    run(1469);
    EXPECT_EQ(drain(), 0);
    run(1);
    EXPECT_EQ(drain(), 1);
    run(1470 * 5);
    EXPECT_EQ(drain(), 2);
}

TEST_F(VorelPluginObject, ResetRestartsTheCount) {
    plugin.reset();  // without an engine
    ASSERT_TRUE(initialize(48000));
    run(1000);
    plugin.reset();
    run(1000);
    EXPECT_EQ(drain(), 0);
    run(600);
    EXPECT_EQ(drain(), 1);
}

TEST_F(VorelPluginObject, WithoutAnEngineTheBlockPassesUntouched) {
    std::vector<float> left{0.25f, -0.5f};
    float* channels[] = {left.data()};
    framework::AudioBlock block{channels, 2};
    framework::NoteEvents none;
    EXPECT_EQ(plugin.process(block, none), clap_abi::process_continue_if_not_quiet);
    EXPECT_EQ(left, (std::vector<float>{0.25f, -0.5f}));
}

// A preset the host loaded reaches the editor's link with where it came from
// and the values it set.
TEST_F(VorelPluginObject, TellsTheEditorWhichPresetTheHostLoaded) {
    const std::shared_ptr<link::HostPreset> loaded = plugin.editor_link().host_preset;
    ASSERT_NE(loaded, nullptr);
    plugin.params()[0]->set_normalized(0.5);  // the first parameter, the pitch source: MIDI
    plugin.preset_loaded("Hollow mids", clap_abi::preset_location_plugin, "", "hollow-mids");
    EXPECT_EQ(loaded->loads, 1u);
    EXPECT_EQ(loaded->name, "Hollow mids");
    EXPECT_EQ(loaded->factory_key, "hollow-mids");
    EXPECT_EQ(loaded->path, "");
    EXPECT_EQ(loaded->sound.source, dsp::Source::Midi);

    plugin.preset_loaded("Mine", clap_abi::preset_location_file, "/presets/Mine.vorelpreset", "");
    EXPECT_EQ(loaded->loads, 2u);
    EXPECT_EQ(loaded->factory_key, "");
    EXPECT_EQ(loaded->path, "/presets/Mine.vorelpreset");
}

// With the MIDI source, whether a note is still held after the lookahead shows
// in the snapshot: a note-on with velocity 0 releases it, and two events at
// the same time are taken in queue order.
struct NoteCase {
    const char* name;
    void (*events)(tools::InputEvents&);
    bool held;
};

TEST_F(VorelPluginObject, DispatchesNoteEventsInOrder) {
    const NoteCase cases[] = {
        {"note on", [](tools::InputEvents& e) { e.note_on(0, 40, 1.0); }, true},
        {"velocity 0", [](tools::InputEvents& e) { e.note_on(0, 40, 1.0).note_on(5, 40, 0.0); }, false},
        {"MIDI velocity 0", [](tools::InputEvents& e) { e.midi(0, 0x90, 40, 90).midi(5, 0x90, 40, 0); }, false},
        {"off then on at once", [](tools::InputEvents& e) { e.note_off(5, 40).note_on(5, 40, 1.0); }, true},
        {"on then off at once", [](tools::InputEvents& e) { e.note_on(5, 40, 1.0).note_off(5, 40); }, false},
        {"choke", [](tools::InputEvents& e) { e.note_on(0, 40, 1.0).choke(9, 40); }, false},
        {"beyond the piece", [](tools::InputEvents& e) { e.note_on(64, 40, 1.0); }, false},
    };
    plugin.params()[0]->set_normalized(0.5);  // source: MIDI
    for (const NoteCase& c : cases) {
        ASSERT_TRUE(initialize(48000));
        tools::InputEvents events;
        c.events(events);
        run(64, &events);
        run(4800 - 64);
        drain();
        run(1600);
        const auto snapshot = snapshots()->take();
        ASSERT_TRUE(snapshot) << c.name;
        EXPECT_EQ(snapshot->note.has_value(), c.held) << c.name;
        if (c.held) {
            EXPECT_EQ(*snapshot->note, 40) << c.name;
        }
    }
}

// The plug-in builds and applies the settings only when a parameter, a
// modulation or the gains were written since the engine took the last ones;
// an engine beside it that is given freshly built settings before every piece
// must render the same samples through every route a value takes, resets and
// engine swaps included.
class SettingsOnChange : public VorelPluginObject {
protected:
    // A new engine for both, as an activation builds it.
    void activate(bool reset = false) {
        reference = std::move(core::Engine::create(48000, 2)).value();
        const core::Settings settings = link::build_settings(params, params.gains_lock.read());
        ASSERT_TRUE(reference.apply(settings));
        if (reset) reference.reset();
        reference_gains = settings.gains;
        ASSERT_TRUE(initialize(48000, reset));
    }

    // `blocks` pieces of 64 frames through both, compared sample for sample;
    // k_past_latency of them fill the lookahead of an engine built or reset.
    static constexpr int k_past_latency = 56;
    void compare(const char* step, int blocks = 6) {
        constexpr uint32_t frames = 64;
        for (int b = 0; b < blocks; ++b) {
            std::vector<float> left(frames);
            std::vector<float> right(frames);
            for (uint32_t i = 0; i < frames; ++i, ++time) {
                const double phase = 2 * std::numbers::pi * 55 * static_cast<double>(time) / 48000.0;
                left[i] = static_cast<float>(0.5 * std::sin(phase) + 0.25 * std::sin(2 * phase));
                right[i] = static_cast<float>(0.3 * std::sin(3 * phase));
            }
            std::vector<float> expected_left = left;
            std::vector<float> expected_right = right;
            const core::Settings settings = link::build_settings(params, reference_gains);
            reference_gains = settings.gains;
            (void)reference.apply(settings);
            reference.process({expected_left.data(), expected_right.data(), expected_left.data(), expected_right.data(),
                               nullptr, nullptr, nullptr},
                              frames);

            float* channels[] = {left.data(), right.data()};
            framework::AudioBlock block{channels, frames};
            framework::NoteEvents none;
            ASSERT_EQ(plugin.process(block, none), clap_abi::process_continue);
            ASSERT_EQ(left, expected_left) << step << ", block " << b;
            ASSERT_EQ(right, expected_right) << step << ", block " << b;
        }
    }

    link::VorelParams& params = *plugin.editor_link().params;
    core::Engine reference = std::move(core::Engine::create(48000, 2)).value();
    core::Gains reference_gains{};
    uint64_t time = 0;
};

TEST_F(SettingsOnChange, RenderAsBuildingThemBeforeEveryPiece) {
    params.get<core::ParamId::source>().set(2);  // a fixed note, so that the bands sound
    params.get<core::ParamId::note>().set(33);
    activate();
    compare("after the activation", k_past_latency);

    params.get<core::ParamId::tilt>().set_normalized(0.8);
    compare("a value set");
    params.get<core::ParamId::odd_even>().set_modulation(-0.3);
    compare("a modulation");
    params.gains_lock.writer().gains()[1] = -12.0f;
    compare("gains drawn");
    {
        auto writer = params.gains_lock.writer();
        writer.gains()[2] = 6.0f;
        compare("gains being drawn", 2);
    }
    compare("gains drawn while the lock was busy");

    plugin.reset();
    reference.reset();
    compare("nothing written since a reset", k_past_latency);
    params.get<core::ParamId::mix>().set(60.0f);
    compare("a value set after a reset");

    core::Gains out_of_range{};
    out_of_range[0] = 40.0f;
    params.gains_lock.write(out_of_range);
    compare("gains the engine refuses");
    params.get<core::ParamId::between>().set(-12.0f);
    compare("a value set beside refused gains");
    params.gains_lock.write(core::Gains{});
    compare("gains in range again");

    params.get<core::ParamId::width>().set(35.0f);
    activate();
    compare("a new engine", k_past_latency);
    params.get<core::ParamId::output>().set(-6.0f);
    compare("a value set for the new engine");

    activate(true);  // as a state load while active swaps engines
    compare("a new engine that was reset", k_past_latency);
    params.get<core::ParamId::mix>().set(30.0f);
    compare("a value set for the reset engine");
}

// Values and gains written on another thread while blocks run reach the
// engine in the first block that starts after the write: a gains edit the
// engine refuses holds back the whole record, including a value written beside
// it, until gains in range are drawn, which here wait while blocks run on the
// fallback. Seen through the snapshot, one per block: detecting from a
// sidechain the host does not connect shows at once.
TEST_F(VorelPluginObject, WritesFromAnotherThreadReachTheNextBlock) {
    constexpr float rate = 8000;
    constexpr uint32_t frames = 266;  // the snapshot interval at this rate
    constexpr uint32_t steps = 90;
    ASSERT_TRUE(initialize(rate));
    link::VorelParams& params = *plugin.editor_link().params;
    auto& detect = params.get<core::ParamId::detect>();

    // step * 2 + whether the snapshot shows the missing sidechain, published
    // after the step's writes.
    std::atomic<uint32_t> written{0};
    std::atomic<uint32_t> checked{0};
    std::atomic<uint32_t> blocks{0};
    std::atomic<uint32_t> wrong{0};
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> left(frames);
        std::vector<float> right(frames);
        float* channels[] = {left.data(), right.data()};
        while (!stop.load()) {
            const uint32_t step = written.load(std::memory_order_acquire);
            framework::AudioBlock block{channels, frames};
            framework::NoteEvents none;
            (void)plugin.process(block, none);
            std::optional<core::EngineSnapshot> newest;
            while (auto taken = snapshots()->take()) newest = taken;
            if (step / 2 > checked.load()) {
                if (!newest || newest->sidechain_missing != ((step & 1u) != 0)) wrong.fetch_add(1);
                checked.store(step / 2);
            }
            blocks.fetch_add(1);
        }
    });
    const auto wait_for = [](const std::atomic<uint32_t>& value, uint32_t at_least) {
        while (value.load() < at_least) std::this_thread::yield();
    };

    bool from_sidechain = false;
    bool shown = false;
    for (uint32_t step = 1; step <= steps; ++step) {
        switch (step % 3) {
            case 0:
                from_sidechain = !from_sidechain;
                detect.set(from_sidechain ? 1 : 0);
                shown = from_sidechain;
                break;
            case 1: {
                core::Gains refused{};
                refused[5] = 40.0f;
                params.gains_lock.write(refused);
                from_sidechain = !from_sidechain;
                detect.set(from_sidechain ? 1 : 0);
                break;
            }
            default: {
                auto writer = params.gains_lock.writer();
                writer.gains() = core::Gains{};
                const uint32_t now = blocks.load();
                wait_for(blocks, now + 2);
                shown = from_sidechain;
                break;
            }
        }
        written.store(step * 2 + (shown ? 1u : 0u), std::memory_order_release);
        wait_for(checked, step);
    }
    stop.store(true);
    audio.join();
    EXPECT_EQ(wrong.load(), 0u);
}

}  // namespace
}  // namespace vorel::shell
