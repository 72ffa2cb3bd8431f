// The plug-in object behind the framework: snapshots and note dispatch, which
// a host cannot observe through the C ABI.
#include <gtest/gtest.h>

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

    // As the framework activates: build, then swap in.
    bool initialize(float rate) {
        framework::InitContext context;
        auto activation = plugin.initialize(k_stereo, {rate, 1, 4096}, context);
        if (!activation) return false;
        (void)plugin.commit(std::move(activation), false);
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

}  // namespace
}  // namespace vorel::shell
