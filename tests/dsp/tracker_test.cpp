/*
 * Drives the tracker at 48000 Hz and checks when its output changes relative to the input.
 * RecordingSink numbers every TrackerFrame that step returns and keeps each frame's delayed audio,
 * its flags and its pitch moves. TrackerRun feeds a mono signal as two equal channels and records
 * the frames where the gate opened or closed. Most timing checks then take a gate change or a MIDI
 * call at input frame f and expect its effect on rendered frame f plus k_lookahead. reference_hops
 * replays the same input through a separate PitchDetector so a test can see which detections came
 * before a legato change.
 */
#include "dsp/tracker.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "tone_writer.hpp"

namespace dsp {
namespace {

using testing::ToneWriter;

using testing::k_rate;
// This is the lookahead the geometry table gives for 48000 Hz, window 403 times decimation 8. The
// geometry test also checks that Tracker::lookahead() returns it, so every timing check below
// rests on that match.
constexpr uint64_t k_lookahead = 3224;  // at 48000 Hz

// Stands in for the engine: records every pitch move with the frame it came
// on, and what each frame was rendered with.
struct RecordingSink {
    // A pitch move, stamped with the sink frame count at the moment the frame carrying it was
    // taken.
    struct Move {
        uint64_t frame;
        PitchMove::Kind kind;
        float note;
        bool glide;
    };
    // What one output frame carried: the delayed audio and the two note flags.
    struct Rendered {
        Frame delayed;
        bool note_active;
        bool voiced;
    };

    // Moves are stamped before frame is incremented, so frame numbers start at 0 and equal the
    // index of the step that made them. rendered[i] is therefore output frame i.
    void take(const TrackerFrame& f) {
        for (const PitchMove& m : f.moves) moves.push_back({frame, m.kind, m.note, m.glide});
        rendered.push_back({f.delayed, f.note_active, f.voiced});
        ++frame;
    }

    // Keeps only SetPitch moves, in the order they arrived, for tests that ignore other kinds.
    std::vector<Move> set_pitches() const {
        std::vector<Move> out;
        for (const Move& m : moves) {
            if (m.kind == PitchMove::Kind::SetPitch) out.push_back(m);
        }
        return out;
    }

    // Count of frames taken so far. After a take, frame - 1 is the index of the frame just
    // recorded.
    uint64_t frame = 0;
    std::vector<Move> moves;
    std::vector<Rendered> rendered;
};

// Other settings stay at their defaults. Note 29 is the fixed note the Source::Note test expects
// to hear.
FollowerSettings settings_for(Source source, bool bends = false, uint8_t note = 29) {
    FollowerSettings s;
    s.source = source;
    s.bends = bends;
    s.note = note;
    return s;
}

// Runs a mono signal through the tracker (as two equal channels) and records
// the frames at which the gate opened and closed, and whether each frame left
// the follower searching.
struct TrackerRun {
    // Settings are applied before any step, so the first frame already uses the chosen source.
    explicit TrackerRun(FollowerSettings settings, Layout layout = Layout::Stereo) : tracker(k_rate, {}, layout) {
        tracker.take_settings(settings);
    }
    // Each sample is one frame, so onsets, closes and searching share the sink's frame numbering.
    void feed(const std::vector<float>& samples) {
        for (float x : samples) {
            const bool was_open = tracker.gate_open();
            sink.take(tracker.step({x, x}));
            // The gate is compared before and after the step. For example, if the step for input
            // 4810 opens the gate, sink.frame is 4811 afterwards and 4810 is pushed to onsets.
            if (tracker.gate_open() != was_open) (was_open ? closes : onsets).push_back(sink.frame - 1);
            searching.push_back(tracker.searching());
        }
    }
    // Used after a signal ends to flush the lookahead, so decisions made at the end of the input
    // reach the output.
    void feed_silence(uint64_t frames) { feed(std::vector<float>(frames, 0.0f)); }

    Tracker tracker;
    RecordingSink sink;
    std::vector<uint64_t> onsets;
    std::vector<uint64_t> closes;
    std::vector<bool> searching;
};

// Columns are decimation, longest lag, window, lookahead, hop, then the counts of hops needed for
// a new note, an octave down, an octave up, quiet and the played octave window. In every row the
// lookahead is window times decimation, e.g. 423 * 7 = 2961 at 44100 Hz. A hop is hop times
// decimation input samples, 30 * 8 = 240 at 48000 Hz, which is 5 ms.
TEST(TrackerGeometry, MatchesTheTableAtEverySampleRate) {
    struct Case {
        float rate;
        uint64_t d, t, n, l, h;
        uint32_t new_note, octave_down, octave_up, quiet, played_octave_window;
    };
    const Case cases[] = {
        {8000.0f, 1, 267, 537, 537, 40, 8, 16, 40, 4, 60},       {44100.0f, 7, 210, 423, 2961, 31, 8, 16, 41, 4, 61},
        {48000.0f, 8, 200, 403, 3224, 30, 8, 16, 40, 4, 60},     {88200.0f, 15, 196, 395, 5925, 29, 8, 16, 41, 4, 61},
        {96000.0f, 16, 200, 403, 6448, 30, 8, 16, 40, 4, 60},    {192000.0f, 32, 200, 403, 12896, 30, 8, 16, 40, 4, 60},
        {768000.0f, 128, 200, 403, 51584, 30, 8, 16, 40, 4, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const TrackerGeometry g = tracker_geometry(c.rate, {});
        EXPECT_EQ(g.decimation, c.d);
        // Exact float equality holds only if the analysis rate is computed as rate divided by
        // decimation.
        EXPECT_EQ(g.analysis_rate, c.rate / static_cast<float>(c.d));
        EXPECT_EQ(g.longest_lag, c.t);
        EXPECT_EQ(g.window_length, c.n);
        // In every row the difference buffer is the longest lag plus four slots.
        EXPECT_EQ(g.difference_length, c.t + 4);
        EXPECT_EQ(g.lookahead, c.l);
        EXPECT_EQ(g.hop, c.h);
        EXPECT_EQ(g.new_note_hops, c.new_note);
        EXPECT_EQ(g.octave_down_hops, c.octave_down);
        EXPECT_EQ(g.octave_up_hops, c.octave_up);
        EXPECT_EQ(g.quiet_limit_hops, c.quiet);
        // The played-bass rules, in hops of about 5 ms at every rate; the
        // octave window, as long as 60 hops, rounds like the octave up count.
        EXPECT_EQ(g.played_window_hops, 20u);
        EXPECT_EQ(g.played_octave_window_hops, c.played_octave_window);
        EXPECT_EQ(g.played_new_note_hops, 4u);
        EXPECT_EQ(g.played_close_note_hops, 6u);
        EXPECT_EQ(g.played_octave_hops, 3u);
        EXPECT_EQ(g.reattack_hops, 4u);
        EXPECT_EQ(Tracker(c.rate, {}, Layout::Stereo).lookahead(), c.l);
    }
}

// These cases check that the floors hold when the configuration asks for impossible values.
TEST(TrackerGeometry, KeepsItsFloorsForExtremeConfigurations) {
    // An analysis rate far above the sample rate still decimates by 1 and hops
    // at least one sample; huge hops give the minimum counts.
    TrackerConfig fast;
    fast.analysis_rate = 1e9f;
    const TrackerGeometry g = tracker_geometry(8000.0f, fast);
    EXPECT_EQ(g.decimation, 1u);
    TrackerConfig slow;
    // An analysis rate this far above the sample rate gives decimation 1, so a is 8000 Hz. A 1 Hz
    // lowest pitch then needs a lag of 8000 / 1 = 8000.
    slow.analysis_rate = 8000.0f * 1e6f;  // a = 8000 Hz
    slow.min_hz = 1.0f;
    const TrackerGeometry long_window = tracker_geometry(8000.0f, slow);
    EXPECT_EQ(long_window.longest_lag, 8000u);
    TrackerConfig slow_rate;
    slow_rate.analysis_rate = 8000.0f;
    // Here a is the sample rate, 100 Hz. A 5 ms hop would be 0.5 samples, and it is raised to 1.
    const TrackerGeometry tiny = tracker_geometry(100.0f, slow_rate);  // a = 100 Hz: hop 0.5 -> 1
    EXPECT_EQ(tiny.hop, 1u);
    EXPECT_EQ(tiny.new_note_hops, 4u);  // round(40 / 10)
    EXPECT_EQ(tiny.quiet_limit_hops, 2u);
}

// Each input sample is i + 1, so no real sample equals the 0 of the still-empty delay. The first
// k_lookahead outputs must be 0. After that, output i carries input i - k_lookahead, e.g. output
// 3224 is 1. A mono layout outputs 0 on the right.
TEST(Tracker, DelaysTheAudioByTheLookahead) {
    for (const Layout layout : {Layout::Mono, Layout::Stereo}) {
        const bool stereo = layout == Layout::Stereo;
        Tracker tracker(k_rate, {}, layout);
        RecordingSink sink;
        for (uint64_t i = 0; i < 2 * k_lookahead; ++i) {
            const auto x = static_cast<float>(i + 1);
            sink.take(tracker.step({x, stereo ? -x : 0.0f}));
        }
        for (uint64_t i = 0; i < 2 * k_lookahead; ++i) {
            const Frame out = sink.rendered[i].delayed;
            const float expected = i < k_lookahead ? 0.0f : static_cast<float>(i - k_lookahead + 1);
            ASSERT_EQ(out.left, expected) << i;
            ASSERT_EQ(out.right, stereo ? -expected : 0.0f) << i;
        }
        EXPECT_EQ(tracker.now(), 2 * k_lookahead);
    }
}

// The tone starts at input 4800 (0.1 s). The gate opens within 100 frames once the lowpass passes
// the tone. The first SetPitch lands exactly k_lookahead later, and it is not a glide because it
// follows silence.
TEST(Tracker, ANoteAfterSilenceRetunesExactlyOneLookaheadAfterItsOnset) {
    TrackerRun run(settings_for(Source::Audio));
    ToneWriter input(k_rate);
    input.silence(0.1f).note(45.0f, 0.5f, 0.3f);
    run.feed(input.samples());
    run.feed_silence(k_lookahead);

    ASSERT_EQ(run.onsets.size(), 1u);
    const uint64_t onset = run.onsets[0];
    EXPECT_GE(onset, 4800u);  // after the lowpass has let the tone through
    EXPECT_LT(onset, 4900u);
    const auto set_pitches = run.sink.set_pitches();
    ASSERT_GE(set_pitches.size(), 1u);
    EXPECT_EQ(set_pitches[0].frame, onset + k_lookahead);
    EXPECT_NEAR(set_pitches[0].note, 45.0f, 0.01f);
    EXPECT_FALSE(set_pitches[0].glide);

    // In step with the delayed audio: the frame rendered with the new note is
    // the input frame at which the gate opened.
    const auto& at = run.sink.rendered[onset + k_lookahead];
    EXPECT_EQ(at.delayed.left, input.samples()[onset]);
    EXPECT_TRUE(at.note_active);
    EXPECT_TRUE(at.voiced);
    EXPECT_FALSE(run.sink.rendered[onset + k_lookahead - 1].note_active);
}

// The close is found in input time. The check is that searching switches off on exactly close +
// k_lookahead.
TEST(Tracker, TheNoteEndsOneLookaheadAfterTheGateCloses) {
    // The output goes quiet first (Searching); the release then ends the
    // search exactly one lookahead after the gate closed.
    TrackerRun run(settings_for(Source::Audio));
    run.feed(ToneWriter(k_rate).note(45.0f, 0.5f, 0.3f).silence(0.5f).samples());
    run.feed_silence(k_lookahead);
    ASSERT_EQ(run.closes.size(), 1u);
    const uint64_t release = run.closes[0] + k_lookahead;
    EXPECT_TRUE(run.searching[release - 1]);
    EXPECT_FALSE(run.searching[release]);
    EXPECT_FALSE(run.sink.rendered[release - 1].note_active);
    EXPECT_FALSE(run.tracker.note_active());
    // After the release the follower asks for no more detections.
    EXPECT_FALSE(run.tracker.follower().wants_hop());
}

// Detections of the input, hop by hop, from a second detector fed the same samples.
struct ReferenceHop {
    uint64_t frame;
    Detection detection;
};

// Uses default FollowerSettings with pitch on, so the detections carry no key lock and no
// played-bass rules. At 48000 Hz hops end every 240 inputs.
std::vector<ReferenceHop> reference_hops(const std::vector<float>& input) {
    const TrackerGeometry g = tracker_geometry(k_rate, {});
    PitchDetector detector(k_rate, {}, g);
    std::vector<ReferenceHop> hops;
    for (uint64_t i = 0; i < input.size(); ++i) {
        if (detector.input_step(input[i]).hop_ended) hops.push_back({i, detector.detect(FollowerSettings{}, true)});
    }
    return hops;
}

// The hop counts match the geometry table at 48000 Hz: 8 for a move of a third, 16 for an octave
// down (57 to 45), and 40 for an octave up (45 to 57, i.e. 200 ms). With bends on, 2 hops are
// enough.
TEST(Tracker, ALegatoNoteIsTakenWhenItHasPersisted) {
    struct Case {
        bool bends;
        float from;
        float to;
        std::size_t hops;
    };
    const Case cases[] = {
        {false, 45.0f, 48.0f, 8},
        {false, 57.0f, 45.0f, 16},
        {false, 45.0f, 57.0f, 40},
        {true, 45.0f, 48.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << " bends " << c.bends);
        TrackerRun run(settings_for(Source::Audio, c.bends));
        ToneWriter input(k_rate);
        input.silence(0.1f).note(c.from, 0.5f, 0.5f).note(c.to, 0.5f, 0.5f);
        run.feed(input.samples());

        // The second note follows the first with no gap, so only one onset is recorded and the
        // change must arrive as a glide.
        ASSERT_EQ(run.onsets.size(), 1u);  // legato: the gate stays open
        const auto set_pitches = run.sink.set_pitches();
        ASSERT_EQ(set_pitches.size(), 2u);
        const RecordingSink::Move taken = set_pitches[1];
        EXPECT_TRUE(taken.glide);
        EXPECT_NEAR(taken.note, c.to, c.bends ? 1.0f : 0.05f);

        // It waited for `hops` detections of the new note ...
        const auto hops = reference_hops(input.samples());
        std::size_t at = 0;
        while (at < hops.size() && hops[at].frame < taken.frame) ++at;
        ASSERT_LT(at, hops.size());
        ASSERT_EQ(hops[at].frame, taken.frame);  // taken at a hop
        // The c.hops detections ending at the taken hop must all be pitched within half a semitone
        // of the taken note.
        for (std::size_t k = 0; k < c.hops; ++k) {
            const Detection& d = hops[at - k].detection;
            EXPECT_EQ(d.status, DetectionStatus::Pitched);
            EXPECT_LT(std::fabs(d.value - taken.note), 0.5f) << k;
        }
        // ... and no longer than that once the detections had settled on it.
        std::size_t settled = at;
        while (std::fabs(hops[settled - 1].detection.value - c.to) < 0.05f) --settled;
        EXPECT_LE(at - settled + 1, c.hops);
    }
}

// 150 ms of the upper octave is about 30 hops, short of the 40 an octave up needs. So only the
// first SetPitch appears, and every frame from it on stays voiced.
TEST(Tracker, AnUpwardOctaveErrorKeepsTheNoteVoiced) {
    TrackerRun run(settings_for(Source::Audio));
    run.feed(ToneWriter(k_rate)
                 .silence(0.1f)
                 .note(45.0f, 0.5f, 0.5f)
                 .note(57.0f, 0.5f, 0.15f)
                 .note(45.0f, 0.5f, 0.5f)
                 .samples());
    // 150 ms of the octave above never reaches the 200 ms needed.
    const auto set_pitches = run.sink.set_pitches();
    ASSERT_EQ(set_pitches.size(), 1u);
    for (uint64_t f = set_pitches[0].frame; f < run.sink.rendered.size(); ++f) {
        ASSERT_TRUE(run.sink.rendered[f].voiced) << f;
    }
}

// Noise opens the gate but yields no pitch move. From the delayed onset, frames are active yet
// unvoiced.
TEST(Tracker, NoiseGivesAnUnsureNote) {
    TrackerRun run(settings_for(Source::Audio));
    run.feed(ToneWriter(k_rate).silence(0.1f).noise(0.3f, 0.3f).silence(0.5f).samples());
    run.feed_silence(k_lookahead);
    ASSERT_EQ(run.onsets.size(), 1u);
    EXPECT_TRUE(run.sink.moves.empty());
    const uint64_t start = run.onsets[0] + k_lookahead;
    bool ended = false;
    for (uint64_t f = start; f < run.sink.rendered.size(); ++f) {
        const auto& r = run.sink.rendered[f];
        ASSERT_FALSE(r.voiced) << f;
        if (!r.note_active) ended = true;
        // The first delayed frame must be active, and an inactive frame must appear before the
        // end.
        ASSERT_TRUE(r.note_active || ended) << f;  // unsure until the release
    }
    EXPECT_TRUE(run.sink.rendered[start].note_active);
    EXPECT_TRUE(ended);
}

// A 40 ms gap is short enough for the gate to hold but drops the note. The output is searching
// with no active note.
TEST(Tracker, AQuietGapDropsTheNoteAndTheNextPitchRetunesWithoutAnOnset) {
    TrackerRun run(settings_for(Source::Audio));
    run.feed(ToneWriter(k_rate).silence(0.1f).note(45.0f, 0.5f, 0.4f).silence(0.04f).samples());
    run.feed_silence(k_lookahead);
    EXPECT_TRUE(run.tracker.searching());
    EXPECT_FALSE(run.tracker.note_active());
    EXPECT_TRUE(run.tracker.gate_open());  // the gate holds through 40 ms

    // The next pitch arrives with no new onset. It must retune with a SetPitch, not a glide, and
    // leave the tracker voiced.
    const std::size_t before = run.sink.moves.size();
    run.feed(ToneWriter(k_rate).note(50.0f, 0.5f, 0.2f).samples());
    ASSERT_EQ(run.onsets.size(), 1u);
    ASSERT_GT(run.sink.moves.size(), before);
    const RecordingSink::Move retune = run.sink.moves[before];
    EXPECT_EQ(retune.kind, PitchMove::Kind::SetPitch);
    EXPECT_NEAR(retune.note, 50.0f, 0.1f);  // the window still starts in the gap
    EXPECT_FALSE(retune.glide);
    EXPECT_TRUE(run.tracker.voiced());
}

// With Source::Note the audio only drives the gate. Each onset gives one SetPitch to note 29,
// k_lookahead later. The change from 45 to 52 while the gate stays open gives nothing.
TEST(Tracker, TheFixedNoteFollowsTheGateOnly) {
    TrackerRun run(settings_for(Source::Note, false, 29));
    run.feed(ToneWriter(k_rate)
                 .silence(0.1f)
                 .note(45.0f, 0.5f, 0.5f)
                 .note(52.0f, 0.5f, 0.5f)
                 .silence(0.5f)
                 .note(60.0f, 0.5f, 0.3f)
                 .samples());
    ASSERT_EQ(run.onsets.size(), 2u);
    ASSERT_EQ(run.sink.moves.size(), 2u);  // nothing while a tone keeps sounding
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(run.sink.moves[i].frame, run.onsets[i] + k_lookahead);
        EXPECT_EQ(run.sink.moves[i].kind, PitchMove::Kind::SetPitch);
        EXPECT_EQ(run.sink.moves[i].note, 29.0f);
        EXPECT_FALSE(run.sink.moves[i].glide);
    }
    EXPECT_TRUE(run.tracker.voiced());
}

// In Midi source the audio never opens the gate. Each event takes effect k_lookahead after the
// frame count at which it was called.
TEST(Tracker, MidiNotesApplyToTheFrameTheyCameWith) {
    TrackerRun run(settings_for(Source::Midi));
    run.feed(ToneWriter(k_rate).note(45.0f, 0.5f, 0.1f).samples());  // audio plays no part
    EXPECT_FALSE(run.tracker.gate_open());
    const uint64_t c2_at = run.sink.frame;
    run.tracker.note_on(36);
    run.feed_silence(1000);
    const uint64_t e2_at = run.sink.frame;
    run.tracker.note_on(40);
    run.feed_silence(1000);
    const uint64_t e2_off_at = run.sink.frame;
    run.tracker.note_off(40);
    // The note-off and both note-ons fall on the same frame, so moves 2 and 3 share a frame. The
    // return to 36 is a glide because a note is still held.
    run.tracker.note_on(200);  // clamped to 127
    run.feed_silence(k_lookahead + 1);

    const auto moves = run.sink.set_pitches();
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(moves[0].frame, c2_at + k_lookahead);
    EXPECT_EQ(moves[0].note, 36.0f);
    EXPECT_FALSE(moves[0].glide);
    EXPECT_EQ(moves[1].frame, e2_at + k_lookahead);
    EXPECT_EQ(moves[1].note, 40.0f);
    EXPECT_TRUE(moves[1].glide);
    EXPECT_EQ(moves[2].frame, e2_off_at + k_lookahead);  // back to C2
    EXPECT_EQ(moves[2].note, 36.0f);
    EXPECT_TRUE(moves[2].glide);
    EXPECT_EQ(moves[3].frame, e2_off_at + k_lookahead);
    EXPECT_EQ(moves[3].note, 127.0f);
    // The first MIDI note voices its delayed frame, and the frame before it is inactive.
    EXPECT_TRUE(run.sink.rendered[c2_at + k_lookahead].voiced);
    EXPECT_FALSE(run.sink.rendered[c2_at + k_lookahead - 1].note_active);
}

// 65 note-ons queued before any step leave 64 pending; note 0 is dropped, so the moves are notes 1
// to 64. All were queued at frame 0, so all apply at k_lookahead. Only the first is not a glide.
TEST(Tracker, TheSixtyFifthPendingEventDropsTheFirst) {
    TrackerRun run(settings_for(Source::Midi));
    for (uint8_t n = 0; n < 65; ++n) run.tracker.note_on(n);
    EXPECT_EQ(run.tracker.pending_events(), 64u);
    run.feed_silence(k_lookahead + 1);
    const auto moves = run.sink.set_pitches();
    ASSERT_EQ(moves.size(), 64u);  // all handled on the same frame, in order
    for (std::size_t i = 0; i < moves.size(); ++i) {
        EXPECT_EQ(moves[i].note, static_cast<float>(i + 1));
        EXPECT_EQ(moves[i].frame, k_lookahead);
        EXPECT_EQ(moves[i].glide, i > 0);
    }
    // The follower keeps 16 held notes of the 64 pressed.
    EXPECT_EQ(run.tracker.follower().held_notes().size(), 16u);
}

// A burst of MIDI traffic right after each gate change, more than the queue
// holds, in the sources that ignore MIDI: the onset and the release still
// arrive one lookahead later.
TEST(Tracker, AMidiFloodNeverPushesOutAGateEvent) {
    for (const Source source : {Source::Audio, Source::Note}) {
        SCOPED_TRACE(static_cast<int>(source));
        TrackerRun run(settings_for(source));
        const auto input = ToneWriter(k_rate).silence(0.05f).note(45.0f, 0.5f, 0.3f).silence(0.5f).samples();
        std::size_t gate_changes = 0;
        for (float x : input) {
            run.feed({x});
            if (run.onsets.size() + run.closes.size() == gate_changes) continue;
            gate_changes = run.onsets.size() + run.closes.size();
            // Fifty note-ons and fifty note-offs alternate, well past the 64 the queue holds.
            for (uint8_t n = 0; n < 100; ++n) (n % 2 == 0 ? run.tracker.note_on(n) : run.tracker.note_off(n));
        }
        run.feed_silence(k_lookahead);
        ASSERT_EQ(run.onsets.size(), 1u);
        ASSERT_EQ(run.closes.size(), 1u);
        const uint64_t onset = run.onsets[0] + k_lookahead;
        EXPECT_FALSE(run.sink.rendered[onset - 1].note_active);
        EXPECT_TRUE(run.sink.rendered[onset].voiced);
        const uint64_t release = run.closes[0] + k_lookahead;
        EXPECT_TRUE(run.searching[release - 1]);
        EXPECT_FALSE(run.searching[release]);
        EXPECT_FALSE(run.tracker.note_active());
    }
}

// When MIDI events overflow the queue the held notes still end right: a
// note-off that was left out releases its note late instead of never, and a
// note-off whose note-on was left out finds nothing to release.
TEST(Tracker, HeldNotesStayRightWhenMidiOverflowsTheQueue) {
    struct Case {
        const char* name;
        std::vector<std::pair<bool, uint8_t>> burst;  // (on, note) in order
        std::vector<uint8_t> held;                    // after the burst
    };
    // Each note in 60 to 91 is pressed and released, so the pairs alone leave nothing held.
    std::vector<std::pair<bool, uint8_t>> pairs;  // 64 events that leave nothing held
    for (uint8_t n = 0; n < 32; ++n) {
        pairs.push_back({true, static_cast<uint8_t>(60 + n)});
        pairs.push_back({false, static_cast<uint8_t>(60 + n)});
    }
    // Builds head, then the pairs, then tail; taken by value so each case gets its own copy.
    const auto with = [&](std::vector<std::pair<bool, uint8_t>> head, std::vector<std::pair<bool, uint8_t>> tail) {
        head.insert(head.end(), pairs.begin(), pairs.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const Case cases[] = {
        {"the note-off of a held note is left out", with({{false, 36}}, {}), {}},
        {"the note-on of a later note-off is left out", with({{true, 40}}, {{false, 40}}), {36}},
        {"a left-out note-off before the same note again", with({{false, 36}}, {{true, 36}}), {36}},
        {"a left-out press of a note held on", with({{true, 40}}, {}), {36}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackerRun run(settings_for(Source::Midi));
        run.tracker.note_on(36);
        run.feed_silence(k_lookahead + 1);
        // C2 must already be active before the burst, so each case starts with 36 held.
        ASSERT_TRUE(run.tracker.note_active());
        for (const auto& [on, note] : c.burst) (on ? run.tracker.note_on(note) : run.tracker.note_off(note));
        EXPECT_EQ(run.tracker.pending_events(), 64u);
        run.feed_silence(k_lookahead + 1);
        const auto held = run.tracker.follower().held_notes();
        EXPECT_EQ(std::vector<uint8_t>(held.begin(), held.end()), c.held);
        // After the queue drains, note_active follows whether any note is held, and the followed
        // note is the last held one.
        EXPECT_EQ(run.tracker.note_active(), !c.held.empty());
        if (!c.held.empty()) {
            EXPECT_EQ(run.tracker.followed_note(), static_cast<float>(c.held.back()));
        }
    }
}

// E2's note-on is still waiting in the lookahead when the source changes. It is cleared with C2,
// so switching back to Midi gives no further SetPitch.
TEST(Tracker, ChangingTheSourceForgetsHeldNotesAndPendingEvents) {
    TrackerRun run(settings_for(Source::Midi));
    run.tracker.note_on(36);
    run.feed_silence(k_lookahead + 1);
    EXPECT_TRUE(run.tracker.note_active());
    run.tracker.note_on(40);
    run.feed_silence(10);

    run.tracker.take_settings(settings_for(Source::Audio));
    EXPECT_FALSE(run.tracker.note_active());
    EXPECT_EQ(run.tracker.pending_events(), 0u);
    run.tracker.take_settings(settings_for(Source::Midi));
    run.feed_silence(k_lookahead + 1);
    EXPECT_EQ(run.sink.set_pitches().size(), 1u);  // E2 never arrives
    EXPECT_TRUE(run.tracker.follower().held_notes().empty());
    EXPECT_FALSE(run.tracker.note_active());
}

// The gate keeps its open state across the switch. The tone fed again is therefore not a new
// onset.
TEST(Tracker, TheGateKeepsItsStateAcrossASourceChange) {
    TrackerRun run(settings_for(Source::Audio));
    const auto tone = ToneWriter(k_rate).note(45.0f, 0.5f, 0.3f).samples();
    run.feed(tone);
    ASSERT_TRUE(run.tracker.gate_open());
    run.tracker.take_settings(settings_for(Source::Note));
    EXPECT_TRUE(run.tracker.gate_open());
    run.feed(tone);
    EXPECT_EQ(run.onsets.size(), 1u);  // the tone that kept sounding starts nothing new
}

// Reset clears the note, the gate and pending events but keeps the followed note and the frame
// counter.
TEST(Tracker, ResetSilencesTheDelayAndForgetsTheNote) {
    TrackerRun run(settings_for(Source::Audio));
    run.feed(ToneWriter(k_rate).silence(0.1f).note(45.0f, 0.5f, 0.3f).samples());
    run.tracker.note_on(40);
    ASSERT_TRUE(run.tracker.voiced());
    const float followed = run.tracker.followed_note();
    const uint64_t now = run.tracker.now();

    run.tracker.reset();
    EXPECT_FALSE(run.tracker.note_active());
    EXPECT_FALSE(run.tracker.gate_open());
    EXPECT_EQ(run.tracker.pending_events(), 0u);
    EXPECT_EQ(run.tracker.followed_note(), followed);
    EXPECT_EQ(run.tracker.now(), now);

    // The delay line is zeroed by reset: k_lookahead frames of 0.25 come out as 0, and the next
    // frame brings out the first 0.25.
    const std::size_t first = run.sink.rendered.size();
    run.feed(std::vector<float>(k_lookahead, 0.25f));
    for (std::size_t i = first; i < run.sink.rendered.size(); ++i) {
        ASSERT_EQ(run.sink.rendered[i].delayed.left, 0.0f) << i;
    }
    run.feed(std::vector<float>(1, 0.0f));
    EXPECT_EQ(run.sink.rendered.back().delayed.left, 0.25f);
}

// The same note is played on the left only at amplitude A and in mono at A / 2. The two gates must
// agree, which holds if the detector hears the mean of both channels.
TEST(Tracker, TheDetectorHearsTheMeanOfBothChannels) {
    // A tone on the left only opens the -42 dB gate exactly when the same tone
    // at half the amplitude does in mono: below, around and above the gate.
    for (float left : {0.0071f, 0.0141f, 0.0894f}) {
        // The writers are named: a range-for over a temporary's member would dangle.
        ToneWriter stereo_input(k_rate);
        stereo_input.note(45.0f, left, 0.2f);
        Tracker tracker(k_rate, {}, Layout::Stereo);
        RecordingSink sink;
        for (float x : stereo_input.samples()) sink.take(tracker.step({x, 0.0f}));
        ToneWriter mono_input(k_rate);
        mono_input.note(45.0f, left * 0.5f, 0.2f);
        Tracker mono(k_rate, {}, Layout::Mono);
        RecordingSink mono_sink;
        for (float x : mono_input.samples()) mono_sink.take(mono.step({x, 0.0f}));
        EXPECT_EQ(tracker.gate_open(), mono.gate_open()) << left;
    }
}

// Runs of random lengths, some longer than one run takes, give exactly what
// one step per frame gives: delayed frames, flags, pitch moves and the gate's
// state, including where a run stops early on a decision.
TEST(Tracker, RunsOfFramesAreStepsFrameByFrame) {
    for (const Source source : {Source::Audio, Source::Midi}) {
        for (const Layout layout : {Layout::Mono, Layout::Stereo}) {
            ToneWriter input(k_rate);
            input.silence(0.05f).note(45.0f, 0.5f, 0.3f).note(52.0f, 0.4f, 0.2f).silence(0.2f).note(40.0f, 0.3f, 0.3f);
            input.silence(0.1f);
            const std::vector<float>& x = input.samples();
            Tracker stepped(k_rate, {}, layout);
            Tracker blocked(k_rate, {}, layout);
            stepped.take_settings(settings_for(source, true));
            blocked.take_settings(settings_for(source, true));
            RecordingSink want, got;
            // The buffers exceed k_run_frames by 300, so some random sizes are longer than one run
            // can take and need several calls.
            std::vector<Frame> in(Tracker::k_run_frames + 300), delayed(in.size());
            std::mt19937 random(7);
            for (std::size_t start = 0; start < x.size();) {
                // Sizes run from 1 to the buffer length, cut short at the end of the signal.
                const std::size_t size = std::min<std::size_t>(x.size() - start, 1 + random() % in.size());
                // MIDI events go to both trackers at the same point, between blocks, so both
                // queues see the same order.
                if (source == Source::Midi && random() % 3 == 0) {
                    const auto note = static_cast<uint8_t>(36 + random() % 24);
                    const bool on = random() % 2 == 0;
                    for (Tracker* t : {&stepped, &blocked}) on ? t->note_on(note) : t->note_off(note);
                }
                // The right channel is -0.5 times the left, so stereo and mono layouts hear
                // different frames.
                for (std::size_t i = 0; i < size; ++i) in[i] = {x[start + i], -0.5f * x[start + i]};
                for (std::size_t done = 0; done < size;) {
                    const std::span<const Frame> rest(in.data() + done, size - done);
                    // run may stop before the end of rest, e.g. on a decision. done advances by
                    // the frames it reports, which must be at least one.
                    const auto run = blocked.run(rest, {delayed.data() + done, size - done});
                    ASSERT_GT(run.frames, 0u);
                    for (std::size_t i = 0; i < run.frames; ++i) want.take(stepped.step(in[done + i]));
                    // The frames before the last render with the flags of the frame before them.
                    for (std::size_t i = 0; i + 1 < run.frames; ++i) {
                        const bool active = !got.rendered.empty() && got.rendered.back().note_active;
                        const bool voiced = !got.rendered.empty() && got.rendered.back().voiced;
                        got.take(TrackerFrame{delayed[done + i], {}, active, voiced});
                    }
                    got.take(TrackerFrame{delayed[done + run.frames - 1], blocked.moves(), blocked.note_active(),
                                          blocked.voiced()});
                    // What ran ahead of the run's last frame has been wound back.
                    ASSERT_EQ(std::bit_cast<uint32_t>(blocked.gate_envelope()),
                              std::bit_cast<uint32_t>(stepped.gate_envelope()))
                        << "frame " << start + done;
                    ASSERT_EQ(blocked.gate_open(), stepped.gate_open()) << "frame " << start + done;
                    done += run.frames;
                }
                start += size;
            }
            ASSERT_EQ(got.rendered.size(), want.rendered.size());
            for (std::size_t i = 0; i < want.rendered.size(); ++i) {
                const auto& [w, g] = std::pair{want.rendered[i], got.rendered[i]};
                ASSERT_TRUE(w.delayed.left == g.delayed.left && w.delayed.right == g.delayed.right &&
                            w.note_active == g.note_active && w.voiced == g.voiced)
                    << "frame " << i;
            }
            ASSERT_EQ(got.moves.size(), want.moves.size());
            // More than one move is required, so the move comparison covers at least two moves.
            EXPECT_GT(want.moves.size(), 1u);
            for (std::size_t i = 0; i < want.moves.size(); ++i) {
                EXPECT_TRUE(got.moves[i].frame == want.moves[i].frame && got.moves[i].kind == want.moves[i].kind &&
                            got.moves[i].note == want.moves[i].note && got.moves[i].glide == want.moves[i].glide)
                    << "move " << i;
            }
        }
    }
}

}  // namespace
}  // namespace dsp
