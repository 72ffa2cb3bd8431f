// The framework's CLAP instance, driven through the C ABI with a recording
// plug-in: pieces and events, the setter's hand-over, state loads while
// active, the editor's plumbing.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <thread>

#include "framework/module.hpp"
#include "framework/plugin_state.hpp"
#include "recording_plugin.hpp"
#include "test_host.hpp"

namespace framework_test {
namespace {

using framework::NoteEvent;
using test_host::Channels;
using tools::InputEvents;
using tools::OutputEvents;

const clap_plugin_factory_t& factory() { return framework::Module<k_recording_definition>::factory; }

class FrameworkInstance : public ::testing::Test {
protected:
    void process_one_block() {
        Channels audio(2, std::vector<float>(16, 0.25f));
        plugin.process(audio, 16);
    }

    test_host::TestHost host;
    test_host::TestPlugin plugin{factory(), host, k_recording_id};
    RecordingPlugin& recorded = *RecordingPlugin::last;
};

TEST_F(FrameworkInstance, SplitsBlocksOnlyAtTransportChangesInside) {
    ASSERT_TRUE(plugin.activate(48000));
    InputEvents events;
    events
        .transport(0)  // at the start: no split
        .note_on(5, 60, 0.5)
        .param_value(20, recorded.gain.clap_id(), 0.75)
        .transport(40)
        .note_off(45, 60)
        .note_on(45, 61, 0.0)
        .transport(70)
        .param_value(80, recorded.gain.clap_id(), 1.0)
        .note_on(120, 62, 1.0)  // beyond the block: handed over, not due
        .transport(100);        // at the end: no split
    Channels audio(2, std::vector<float>(100, 0.0f));
    audio[0][0] = 0.5f;
    audio[0][40] = 0.25f;
    ASSERT_EQ(plugin.process(audio, 100, &events), clap_abi::process_continue);

    ASSERT_EQ(recorded.pieces.size(), 3u);
    const auto& p = recorded.pieces;
    EXPECT_EQ(p[0].frames, 40u);
    EXPECT_EQ(p[1].frames, 30u);
    EXPECT_EQ(p[2].frames, 30u);
    // Parameter values arrive before the piece that holds them.
    EXPECT_FLOAT_EQ(p[0].gain, 5.0f);
    EXPECT_FLOAT_EQ(p[1].gain, 5.0f);
    EXPECT_FLOAT_EQ(p[2].gain, 10.0f);
    // The input is already in the output, piece by piece.
    EXPECT_EQ(p[0].first_sample, 0.5f);
    EXPECT_EQ(p[1].first_sample, 0.25f);
    // Note timings count from each piece's start.
    ASSERT_EQ(p[0].notes.size(), 1u);
    EXPECT_EQ(p[0].notes[0].timing, 5u);
    EXPECT_EQ(p[0].notes[0].note, 60);
    EXPECT_EQ(p[0].notes[0].velocity, 0.5f);
    ASSERT_EQ(p[1].notes.size(), 2u);
    EXPECT_EQ(p[1].notes[0].kind, NoteEvent::Kind::NoteOff);
    EXPECT_EQ(p[1].notes[0].timing, 5u);
    EXPECT_EQ(p[1].notes[1].kind, NoteEvent::Kind::NoteOn);
    EXPECT_EQ(p[1].notes[1].velocity, 0.0f);
    ASSERT_EQ(p[2].notes.size(), 1u);
    EXPECT_EQ(p[2].notes[0].timing, 50u);
    EXPECT_EQ(audio[0][0], 1.0f);  // the plug-in's own processing landed in the host's buffer
}

TEST_F(FrameworkInstance, DecodesMidiNotesAndSkipsEverythingElse) {
    ASSERT_TRUE(plugin.activate(48000));
    InputEvents events;
    events.midi(1, 0x93, 64, 127)
        .midi(2, 0x83, 64, 64)
        .midi(3, 0x90, 65, 0)
        .midi(4, 0xB0, 7, 100)
        .midi(5, 0xE0, 0, 64)
        .note_on(6, -1, 1.0)
        .note_on(7, 128, 1.0)
        .choke(8, 3)
        .param_mod(9, recorded.steps.clap_id(), 1.0);
    Channels audio(1, std::vector<float>(16, 0.0f));
    plugin.process(audio, 16, &events);
    const auto& notes = recorded.pieces.at(0).notes;
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].kind, NoteEvent::Kind::NoteOn);
    EXPECT_EQ(notes[0].note, 64);
    EXPECT_EQ(notes[0].velocity, 1.0f);
    EXPECT_EQ(notes[1].kind, NoteEvent::Kind::NoteOff);
    EXPECT_EQ(notes[2].velocity, 0.0f);
    EXPECT_EQ(notes[3].kind, NoteEvent::Kind::Choke);
    EXPECT_EQ(notes[3].timing, 8u);
}

// Releases may leave the key open (CLAP's -1) or address a whole MIDI channel
// (all notes off, all sound off); a note-on never may.
TEST_F(FrameworkInstance, DecodesReleasesOfEveryKeyWithTheirAddress) {
    ASSERT_TRUE(plugin.activate(48000));
    InputEvents events;
    events.note_off(1, -1)
        .choke(2, -1)
        .midi(3, 0xB5, 123, 0)
        .midi(4, 0xB6, 120, 0)
        .midi(5, 0xB7, 121, 0)  // reset controllers: not a release
        .midi(6, 0x92, 40, 100);
    Channels audio(1, std::vector<float>(16, 0.0f));
    plugin.process(audio, 16, &events);
    const auto& notes = recorded.pieces.at(0).notes;
    ASSERT_EQ(notes.size(), 5u);
    struct Expected {
        NoteEvent::Kind kind;
        int16_t channel;
        bool any_key;
    };
    const Expected expected[] = {{NoteEvent::Kind::NoteOff, 0, true},
                                 {NoteEvent::Kind::Choke, 0, true},
                                 {NoteEvent::Kind::NoteOff, 5, true},
                                 {NoteEvent::Kind::NoteOff, 6, true},
                                 {NoteEvent::Kind::NoteOn, 2, false}};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].kind, expected[i].kind) << i;
        EXPECT_EQ(notes[i].address.channel, expected[i].channel) << i;
        EXPECT_EQ(notes[i].address.port, 0) << i;
        EXPECT_EQ(notes[i].any_key(), expected[i].any_key) << i;
    }
    EXPECT_EQ(notes[4].address.key, 40);
    EXPECT_EQ(notes[4].address.note_id, -1);
}

TEST_F(FrameworkInstance, ModulationMovesTheCurrentValueOnly) {
    ASSERT_TRUE(plugin.activate(48000));
    InputEvents events;
    events.param_mod(0, recorded.gain.clap_id(), 0.25).param_mod(0, recorded.steps.clap_id(), 1.0);
    plugin.flush(&events, nullptr);
    EXPECT_FLOAT_EQ(recorded.gain.value(), 5.0f);
    EXPECT_FLOAT_EQ(recorded.gain.unmodulated(), 0.0f);
    EXPECT_EQ(recorded.steps.value(), 4);
    EXPECT_EQ(recorded.steps.unmodulated(), 3);
    EXPECT_EQ(*plugin.value(recorded.gain.clap_id()), 0.5);
    events.clear();
    events.param_mod(0, recorded.gain.clap_id(), 10.0).param_mod(0, recorded.steps.clap_id(), 0.0);
    plugin.flush(&events, nullptr);
    EXPECT_FLOAT_EQ(recorded.gain.value(), 10.0f);  // clamped to the range
    EXPECT_EQ(recorded.steps.value(), 3);
}

TEST_F(FrameworkInstance, CopiesInputToOutputAndFlushesDenormalsOnlyWhileProcessing) {
    ASSERT_TRUE(plugin.activate(48000));
    const unsigned before = _mm_getcsr();
    Channels audio(2, std::vector<float>(8, 0.125f));
    plugin.process(audio, 8, nullptr, nullptr, /*in_place=*/true);
    plugin.reset();
    EXPECT_EQ(_mm_getcsr(), before);
    EXPECT_TRUE(recorded.pieces.at(0).flush_to_zero);
    EXPECT_TRUE(recorded.reset_flush_to_zero);
    EXPECT_EQ(recorded.pieces.at(0).first_sample, 0.125f);
    EXPECT_EQ(audio[1][7], 0.25f);
}

TEST_F(FrameworkInstance, InitializesWithTheSelectedLayoutAndTellsTheLatency) {
    const auto* configs = plugin.extension<clap_plugin_audio_ports_config_t>("clap.audio-ports-config");
    ASSERT_TRUE(configs->select(plugin.clap(), 7));
    ASSERT_TRUE(plugin.activate(44100));
    EXPECT_EQ(recorded.initialized, std::vector<std::string>{"Mono 44100"});
    EXPECT_EQ(plugin.latency(), 100u);
    EXPECT_EQ(host.requests().latency_changed, 1);
    recorded.fail_initialize = true;
    EXPECT_FALSE(plugin.activate(48000));
    EXPECT_EQ(plugin.latency(), 100u);
}

// The editor's values take effect at once, so the host reads them (and a
// state saved now holds them) before any processing; the edits go to the host
// as begin, value, end after the next processed piece.
TEST_F(FrameworkInstance, AppliesEditorEditsAtOnceAndHandsThemOverAfterTheNextPiece) {
    ASSERT_TRUE(plugin.activate(48000));
    framework::ParamSetter& setter = recorded.services.setter;
    setter.begin_set(recorded.gain);
    setter.set_normalized(recorded.gain, 0.75);
    setter.end_set(recorded.gain);
    setter.begin_set(recorded.steps);
    setter.set_normalized(recorded.steps, 1.0);
    setter.end_set(recorded.steps);
    EXPECT_EQ(host.requests().flushes, 6);
    EXPECT_FLOAT_EQ(recorded.gain.value(), 5.0f);
    EXPECT_EQ(plugin.value(recorded.gain.clap_id()), 0.75);
    const std::vector<uint8_t> saved = plugin.save();
    const std::string document(saved.begin() + 8, saved.end());
    EXPECT_NE(document.find(R"("gain":{"f32":5.0})"), std::string::npos) << document;

    OutputEvents out;
    Channels audio(2, std::vector<float>(32, 0.0f));
    plugin.process(audio, 32, nullptr, &out);
    EXPECT_FLOAT_EQ(recorded.pieces.at(0).gain, 5.0f);
    EXPECT_EQ(recorded.steps.value(), 5);
    const clap_id gain = recorded.gain.clap_id();
    const clap_id steps = recorded.steps.clap_id();
    ASSERT_EQ(out.events.size(), 6u);
    const std::pair<uint16_t, clap_id> expected[] = {
        {clap_abi::event_param_gesture_begin, gain}, {clap_abi::event_param_value, gain},
        {clap_abi::event_param_gesture_end, gain},   {clap_abi::event_param_gesture_begin, steps},
        {clap_abi::event_param_value, steps},        {clap_abi::event_param_gesture_end, steps}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(out.events[i].type, expected[i].first) << i;
        EXPECT_EQ(out.events[i].param, expected[i].second) << i;
    }
    EXPECT_EQ(out.events[1].value, 0.75);
    EXPECT_EQ(out.events[4].value, 4.0);  // the host's scale of a stepped parameter

    OutputEvents nothing;
    plugin.process(audio, 32, nullptr, &nothing);
    EXPECT_TRUE(nothing.events.empty());
}

TEST_F(FrameworkInstance, HandsEditsOverInAFlush) {
    framework::ParamSetter& setter = recorded.services.setter;
    setter.begin_set(recorded.steps);
    setter.set_normalized(recorded.steps, 0.25);
    EXPECT_EQ(recorded.steps.value(), 2);
    OutputEvents out;
    plugin.flush(nullptr, &out);
    ASSERT_EQ(out.events.size(), 2u);
    EXPECT_EQ(out.events[1].value, 1.0);
    setter.end_set(recorded.steps);
    plugin.flush(nullptr, &out);
    ASSERT_EQ(out.events.size(), 3u);
    EXPECT_EQ(out.events[2].type, clap_abi::event_param_gesture_end);
}

TEST_F(FrameworkInstance, AsksForAFlushOnlyAwayFromTheAudioThread) {
    {
        const test_host::AudioThread audio_thread(host);
        recorded.services.setter.begin_set(recorded.gain);
    }
    EXPECT_EQ(host.requests().flushes, 0);
    recorded.services.setter.end_set(recorded.gain);
    EXPECT_EQ(host.requests().flushes, 1);
}

// Debug builds end the program when the host, as its thread check tells,
// makes a call on a thread CLAP does not allow for it.
TEST_F(FrameworkInstance, DebugBuildsStopACallOnTheWrongThread) {
#ifdef NDEBUG
    GTEST_SKIP() << "the thread checks are compiled out of release builds";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const clap_plugin_t* p = plugin.clap();
    const auto* params = plugin.extension<clap_plugin_params_t>("clap.params");
    EXPECT_DEATH(std::thread([&] { params->count(p); }).join(), "belongs on the main thread");
    EXPECT_DEATH(p->process(p, nullptr), "belongs on the audio thread");
    params->flush(p, nullptr, nullptr);  // inactive: the main thread's
    ASSERT_TRUE(plugin.activate(48000));
    EXPECT_DEATH(params->flush(p, nullptr, nullptr), "belongs on the audio thread while active");
#endif
}

std::vector<uint8_t> blob_of(const std::string& document) { return test_host::state_blob(document); }

TEST_F(FrameworkInstance, LoadingWhileActiveInitializesOnceThenResets) {
    const auto state = blob_of(R"({"params":{"gain":{"f32":2.5}},"fields":{"editor":"{\"size\":[500,320]}"}})");
    ASSERT_TRUE(plugin.load(state));  // inactive: values only
    EXPECT_TRUE(recorded.initialized.empty());
    EXPECT_EQ(recorded.recording_editor.changes, 1);
    EXPECT_EQ(recorded.size.get(), (framework::Size{500, 320}));

    ASSERT_TRUE(plugin.activate(48000));
    ASSERT_TRUE(plugin.start_processing());
    const int resets = recorded.resets;
    recorded.reset_flush_to_zero = false;
    ASSERT_TRUE(plugin.load(state));
    EXPECT_EQ(recorded.initialized.size(), 2u);
    EXPECT_EQ(recorded.resets, resets + 1);
    EXPECT_TRUE(recorded.reset_flush_to_zero);
    // The audio thread takes the new activation in at its next call.
    EXPECT_EQ(recorded.committed, (std::vector<std::string>{"Stereo 48000"}));
    process_one_block();
    EXPECT_EQ(recorded.committed, (std::vector<std::string>{"Stereo 48000", "Stereo 48000 reset"}));

    // A new latency while processing asks for a restart.
    recorded.latency = 200;
    ASSERT_TRUE(plugin.load(state));
    EXPECT_EQ(host.requests().restarts, 1);
    EXPECT_EQ(plugin.latency(), 200u);
    process_one_block();

    // A load that cannot be applied changes nothing: values, fields and the
    // saved bytes are as before, and nothing is committed.
    recorded.fail_initialize = true;
    const int before = recorded.resets;
    const auto saved = plugin.save();
    EXPECT_FALSE(plugin.load(
        blob_of(R"({"params":{"gain":{"f32":-1.0},"steps":{"i32":5}},"fields":{"editor":"{\"size\":[640,480]}"}})")));
    EXPECT_EQ(recorded.resets, before);
    EXPECT_EQ(recorded.committed.size(), 3u);
    EXPECT_FLOAT_EQ(recorded.gain.value(), 2.5f);
    EXPECT_EQ(recorded.steps.value(), 3);
    EXPECT_EQ(recorded.size.get(), (framework::Size{500, 320}));
    EXPECT_EQ(plugin.save(), saved);
}

// The audio thread never waits for an activation to be built or destroyed: a
// block processed on another thread completes while a state load is inside
// initialize, and while the activation the audio thread let go of is
// destroyed, which happens on the main thread.
TEST_F(FrameworkInstance, ProcessRunsWhileAStateLoadBuildsAndDropsActivations) {
    ASSERT_TRUE(plugin.activate(48000));
    ASSERT_TRUE(plugin.start_processing());
    int blocks_during = 0;
    std::vector<std::thread::id> destroyed_on;
    auto process_elsewhere = [&] {
        std::thread audio([&] { process_one_block(); });
        audio.join();
        ++blocks_during;
    };
    recorded.while_initializing = process_elsewhere;
    recorded.while_destroying = [&] {
        destroyed_on.push_back(std::this_thread::get_id());
        process_elsewhere();
    };
    // (The recording plug-in hands every activation straight back from commit.)
    const auto state = blob_of(R"({"params":{},"fields":{}})");
    ASSERT_TRUE(plugin.load(state));  // destroys the one taken in at start, builds another
    EXPECT_EQ(destroyed_on.size(), 1u);
    process_one_block();  // takes the new one in and hands it back: nothing destroyed here
    EXPECT_EQ(destroyed_on.size(), 1u);
    ASSERT_TRUE(plugin.load(state));  // destroys it, builds another
    ASSERT_TRUE(plugin.load(state));  // builds another, drops the one never taken in
    EXPECT_EQ(destroyed_on, (std::vector<std::thread::id>(3, std::this_thread::get_id())));
    EXPECT_EQ(blocks_during, 6);
    recorded.while_initializing = nullptr;
    recorded.while_destroying = nullptr;
}

TEST_F(FrameworkInstance, ForwardsTheGuiToTheEditor) {
    const auto* gui = plugin.extension<clap_plugin_gui_t>("clap.gui");
    const clap_plugin_t* p = plugin.clap();
    EXPECT_TRUE(gui->is_api_supported(p, "x11", false));
    EXPECT_FALSE(gui->create(p, "x11", true));
    EXPECT_FALSE(gui->create(p, "win32", false));
    ASSERT_TRUE(gui->create(p, "x11", false));
    const clap_window_t window{"x11", {nullptr}};
    EXPECT_TRUE(gui->set_parent(p, &window));
    EXPECT_FALSE(gui->set_parent(p, nullptr));
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(gui->get_size(p, &width, &height));
    EXPECT_EQ(width, 400u);
    EXPECT_EQ(height, 300u);
    EXPECT_FALSE(gui->set_scale(p, 0.0));
    EXPECT_FALSE(gui->set_scale(p, NAN));
    ASSERT_TRUE(gui->set_scale(p, 1.25));
    ASSERT_TRUE(gui->get_size(p, &width, &height));
    EXPECT_EQ(width, 500u);
    EXPECT_EQ(height, 375u);
    EXPECT_TRUE(gui->set_size(p, 500, 375));
    EXPECT_FALSE(gui->set_size(p, 400, 300));
    const auto* timer = plugin.extension<clap_plugin_timer_support_t>("clap.timer-support");
    ASSERT_NE(timer, nullptr);
    timer->on_timer(p, 9);
    gui->destroy(p);
    EXPECT_EQ(recorded.recording_editor.calls,
              (std::vector<std::string>{"create x11", "parent x11", "timer 9", "destroy"}));
    // Resize requests reach the host's gui extension.
    EXPECT_TRUE(recorded.services.editor_host.request_resize({640, 480}));
    EXPECT_EQ(host.resizes, (std::vector<std::pair<uint32_t, uint32_t>>{{640, 480}}));
}

TEST_F(FrameworkInstance, SavesTheVersionFromTheDescriptor) {
    EXPECT_EQ(test_host::state_document(plugin.save()),
              R"({"version":"1.2.3","params":{"gain":{"f32":0.0},"steps":{"i32":3}},)"
              R"("fields":{"editor":"{\"size\":[400,300]}"}})");
}

}  // namespace
}  // namespace framework_test
