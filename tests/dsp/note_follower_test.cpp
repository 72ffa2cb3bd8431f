#include "dsp/note_follower.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace dsp {
namespace {

using Kind = PitchMove::Kind;

Detection pitched(float note) { return {DetectionStatus::Pitched, note}; }
Detection unpitched() { return {DetectionStatus::Unpitched, 0.1f}; }
Detection quiet() { return {DetectionStatus::Quiet, 0.0f}; }
// A pitched hop whose audio leaving the lookahead peaks at `peak`.
Detection pitched_at(float note, float peak) { return {DetectionStatus::Pitched, note, peak}; }

// At 48000 Hz: new note 8 hops, octave down 16, octave up 40, quiet limit 4.
class NoteFollowerTest : public ::testing::Test {
protected:
    NoteFollowerTest() : follower_(tracker_geometry(48000.0f, {})) { configure(Source::Audio); }

    void configure(Source source, bool bends = false, bool glide = true, uint8_t note = 29, bool played = false) {
        FollowerSettings settings;
        settings.source = source;
        settings.bends = bends;
        settings.played = played;
        settings.glide = glide;
        settings.note = note;
        follower_.take_settings(settings);
    }
    // Runs one event and returns the moves it made.
    template <class Event>
    std::vector<PitchMove> moves(Event event) {
        follower_.clear_moves();
        event();
        const auto commands = follower_.moves();
        return {commands.begin(), commands.end()};
    }
    std::vector<PitchMove> onset(const Detection& d) {
        return moves([&] { follower_.onset(d); });
    }
    std::vector<PitchMove> hop(const Detection& d) {
        return moves([&] { follower_.hop(d); });
    }
    std::vector<PitchMove> note_on(uint8_t n) {
        return moves([&] { follower_.note_on(n); });
    }
    std::vector<PitchMove> note_off(uint8_t n) {
        return moves([&] { follower_.note_off(n); });
    }

    // With the played-bass rules: an onset on `note` and the two hops that
    // confirm it, at a steady peak.
    void played_onset(float note) {
        configure(Source::Audio, false, true, 29, true);
        EXPECT_TRUE(onset(pitched(note)).empty());
        EXPECT_TRUE(hop(pitched_at(note, 0.5f)).empty());
        expect_set_pitch_of(hop(pitched_at(note, 0.5f)), note);
    }
    static void expect_set_pitch_of(const std::vector<PitchMove>& moves, float note) {
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].kind, Kind::SetPitch);
        EXPECT_FLOAT_EQ(moves[0].note, note);
    }

    // Feeds `count` hops of one detection and returns the 1-based hop that made
    // a move, or 0 when none did.
    int first_move(const Detection& d, int count) {
        for (int i = 1; i <= count; ++i) {
            if (!hop(d).empty()) return i;
        }
        return 0;
    }

    NoteFollower follower_;
};

void expect_set_pitch(const std::vector<PitchMove>& moves, float note, bool glide) {
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].kind, Kind::SetPitch);
    EXPECT_FLOAT_EQ(moves[0].note, note);
    EXPECT_EQ(moves[0].glide, glide);
}

TEST_F(NoteFollowerTest, APitchedOnsetRetunesAtOnce) {
    expect_set_pitch(onset(pitched(45.3f)), 45.3f, false);
    EXPECT_TRUE(follower_.note_active());
    EXPECT_TRUE(follower_.voiced());
    EXPECT_EQ(follower_.confidence(), 1.0f);
    EXPECT_EQ(follower_.followed_note(), 45.3f);
}

TEST_F(NoteFollowerTest, ANewNoteMustPersistForItsHopCount) {
    struct Case {
        bool bends;
        float from;
        float to;
        int hops;
    };
    const Case cases[] = {
        {false, 45.0f, 48.0f, 8},                             // 40 ms
        {false, 45.0f, 44.0f, 8},  {false, 45.0f, 57.8f, 8},  // 0.8 off an octave is a new note
        {false, 57.0f, 45.0f, 16},                            // octave down, 80 ms
        {false, 45.0f, 33.4f, 16},                            // 0.4 off an octave is still one
        {false, 45.0f, 57.0f, 40},                            // octave up, 200 ms
        {false, 45.0f, 68.6f, 40},                            // two octaves up, within tolerance
        {true, 45.0f, 48.0f, 2},                              // with bends every new note takes two detections
        {true, 45.0f, 57.0f, 2},   {true, 57.0f, 45.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << " bends " << c.bends);
        configure(Source::Midi);  // back to Idle
        configure(Source::Audio, c.bends);
        onset(pitched(c.from));
        EXPECT_EQ(first_move(pitched(c.to), c.hops - 1), 0);
        expect_set_pitch(hop(pitched(c.to)), c.to, true);
        EXPECT_EQ(follower_.followed_note(), c.to);
        EXPECT_TRUE(follower_.voiced());
    }
}

// The played-bass rules: for 20 hops (100 ms) after an onset a new note is
// taken on its 4th detection and an octave down on its 3rd, an octave up on its
// 3rd for 60 hops (300 ms); afterwards the usual counts apply again.
TEST_F(NoteFollowerTest, PlayedRulesTakeNotesQuicklyAfterAnOnset) {
    struct Case {
        float from;
        float to;
        int quiet_hops;  // hops of the followed note before the change
        int hops;
    };
    const Case cases[] = {
        {45.0f, 48.0f, 0, 4},  {45.0f, 57.0f, 0, 3},    // an octave low at the onset is corrected at once
        {57.0f, 45.0f, 0, 3},  {45.0f, 57.0f, 14, 3},   // still within the window
        {45.0f, 48.0f, 20, 8}, {57.0f, 45.0f, 20, 16},  // after the window: the usual counts
        {45.0f, 57.0f, 50, 3}, {45.0f, 57.0f, 60, 40},  // an octave up: within the octave window, after it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << " after " << c.quiet_hops);
        configure(Source::Midi);  // back to Idle
        played_onset(c.from);
        EXPECT_EQ(first_move(pitched_at(c.from, 0.5f), c.quiet_hops), 0);
        EXPECT_EQ(first_move(pitched_at(c.to, 0.5f), c.hops - 1), 0);
        expect_set_pitch(hop(pitched_at(c.to, 0.5f)), c.to, true);
    }
}

// Once a note was taken quickly in the window, an octave below it is not: the
// attack of a sampled bass often reads an octave low after its note was found.
TEST_F(NoteFollowerTest, PlayedRulesTakeAnOctaveDownQuicklyOnlyAsTheFirstChange) {
    played_onset(45.0f);
    EXPECT_EQ(first_move(pitched_at(48.0f, 0.5f), 3), 0);
    expect_set_pitch(hop(pitched_at(48.0f, 0.5f)), 48.0f, true);
    EXPECT_EQ(first_move(pitched_at(36.0f, 0.5f), 15), 0);
    expect_set_pitch(hop(pitched_at(36.0f, 0.5f)), 36.0f, true);
}

// A peak 6 dB above those of the 4 hops before re-opens the windows while a
// note sounds; a slower or smaller rise does not.
TEST_F(NoteFollowerTest, PlayedRulesReopenTheWindowOnAReattack) {
    struct Case {
        float rise;  // of the peak, once, after a steady level
        int hops;    // to take an octave up
    };
    const Case cases[] = {{2.1f, 3}, {1.9f, 40}, {1.0f, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rise);
        configure(Source::Midi);
        configure(Source::Audio, false, true, 29, true);
        onset(pitched(40.0f));
        hop(pitched_at(40.0f, 0.1f));
        expect_set_pitch_of(hop(pitched_at(40.0f, 0.1f)), 40.0f);
        EXPECT_EQ(first_move(pitched_at(40.0f, 0.1f), 70), 0);  // the windows have closed
        EXPECT_EQ(hop(pitched_at(52.0f, 0.1f * c.rise)).size(), 0u);
        EXPECT_EQ(first_move(pitched_at(52.0f, 0.1f * c.rise), c.hops - 2), 0);
        expect_set_pitch(hop(pitched_at(52.0f, 0.1f * c.rise)), 52.0f, true);
    }
}

// A detection whose octave up also fits reads as that octave within the octave
// window, and afterwards only where that octave is the followed note.
TEST_F(NoteFollowerTest, PlayedRulesReadAFittingOctaveUp) {
    Detection low_fits = pitched_at(33.0f, 0.5f);
    low_fits.octave_up_fits = true;
    played_onset(45.0f);
    EXPECT_EQ(first_move(low_fits, 70), 0);  // the followed note all along
    EXPECT_EQ(follower_.followed_note(), 45.0f);
    EXPECT_TRUE(follower_.voiced());

    configure(Source::Midi);
    played_onset(40.0f);
    EXPECT_EQ(first_move(pitched_at(40.0f, 0.5f), 60), 0);
    EXPECT_EQ(first_move(low_fits, 7), 0);  // after the window 33 is a new note, 45 is not followed
    expect_set_pitch(hop(low_fits), 33.0f, true);
}

// Within the window a candidate may wander 0.25 semitone, not 0.5.
TEST_F(NoteFollowerTest, PlayedRulesWantASteadierCandidate) {
    played_onset(45.0f);
    EXPECT_EQ(first_move(pitched_at(48.0f, 0.5f), 1), 0);
    EXPECT_EQ(first_move(pitched_at(48.3f, 0.5f), 3), 0);  // restarted: 48.3 is its first
    expect_set_pitch(hop(pitched_at(48.3f, 0.5f)), 48.3f, true);
}

// With the played-bass rules a note start waits, unsure, until two more
// detections agree within 0.25 semitone or a hop has no pitch; its detections
// read an octave up where that fits, and near the floor need four in a row.
TEST_F(NoteFollowerTest, PlayedRulesStartANoteOnceItsPitchSettles) {
    configure(Source::Audio, false, true, 29, true);
    EXPECT_TRUE(onset(pitched(47.0f)).empty());
    EXPECT_TRUE(follower_.unsure());
    EXPECT_FALSE(follower_.voiced());
    EXPECT_TRUE(hop(pitched_at(46.3f, 0.5f)).empty());  // still settling: starts over from 46.3
    EXPECT_TRUE(hop(pitched_at(46.1f, 0.5f)).empty());
    expect_set_pitch(hop(pitched_at(46.1f, 0.5f)), 46.1f, false);
    EXPECT_TRUE(follower_.voiced());

    configure(Source::Midi);
    configure(Source::Audio, false, true, 29, true);
    onset(pitched(45.0f));
    expect_set_pitch(hop(unpitched()), 45.0f, false);  // nothing contradicts it

    Detection low_fits = pitched(33.0f);
    low_fits.octave_up_fits = true;
    configure(Source::Midi);
    configure(Source::Audio, false, true, 29, true);
    onset(low_fits);
    hop(low_fits);
    expect_set_pitch(hop(low_fits), 45.0f, false);

    Detection rumble = pitched(25.0f);
    rumble.near_floor = true;
    configure(Source::Midi);
    configure(Source::Audio, false, true, 29, true);
    EXPECT_TRUE(onset(rumble).empty());
    EXPECT_TRUE(hop(unpitched()).empty());  // takes no note near the floor
    EXPECT_EQ(first_move(rumble, 2), 0);
    expect_set_pitch(hop(rumble), 25.0f, false);  // its 4th agreeing detection
}

// Sound after the output went quiet opens the windows as an onset does.
TEST_F(NoteFollowerTest, PlayedRulesOpenTheWindowsWhenSoundReturns) {
    played_onset(40.0f);
    EXPECT_EQ(first_move(pitched_at(40.0f, 0.5f), 70), 0);  // the windows have closed
    for (int i = 0; i < 4; ++i) hop(quiet());
    EXPECT_TRUE(follower_.searching());
    EXPECT_EQ(first_move(pitched_at(40.0f, 0.5f), 2), 0);
    expect_set_pitch(hop(pitched_at(40.0f, 0.5f)), 40.0f, false);
    EXPECT_EQ(first_move(pitched_at(52.0f, 0.5f), 2), 0);
    expect_set_pitch(hop(pitched_at(52.0f, 0.5f)), 52.0f, true);  // an octave up on its 3rd detection
}

TEST_F(NoteFollowerTest, ALegatoNoteGlidesOnlyWhenSmoothing) {
    configure(Source::Audio, false, /*glide=*/false);
    onset(pitched(45.0f));
    EXPECT_EQ(first_move(pitched(48.0f), 7), 0);
    expect_set_pitch(hop(pitched(48.0f)), 48.0f, false);
}

TEST_F(NoteFollowerTest, GapsNeitherCountNorBreakACandidate) {
    onset(pitched(45.0f));
    EXPECT_EQ(first_move(pitched(48.0f), 4), 0);
    EXPECT_TRUE(hop(unpitched()).empty());
    EXPECT_TRUE(hop(quiet()).empty());
    EXPECT_TRUE(hop(quiet()).empty());
    EXPECT_TRUE(hop(quiet()).empty());  // three quiet hops: below the limit
    EXPECT_EQ(first_move(pitched(48.0f), 3), 0);
    expect_set_pitch(hop(pitched(48.0f)), 48.0f, true);
}

TEST_F(NoteFollowerTest, TheFollowedNoteOrAWanderingCandidateRestartsTheCount) {
    onset(pitched(45.0f));
    EXPECT_EQ(first_move(pitched(48.0f), 7), 0);
    hop(pitched(45.1f));  // the followed note again: candidate off
    EXPECT_FALSE(follower_.candidate().on);
    EXPECT_EQ(first_move(pitched(48.0f), 7), 0);
    hop(pitched(48.6f));  // spread 0.6: starts over from 48.6
    EXPECT_EQ(follower_.candidate().count, 1u);
    EXPECT_EQ(first_move(pitched(48.6f), 6), 0);
    expect_set_pitch(hop(pitched(48.6f)), 48.6f, true);
}

TEST_F(NoteFollowerTest, AnAcceptedNoteIsTheMeanOfItsDetections) {
    onset(pitched(45.0f));
    const float detections[] = {47.8f, 48.2f, 47.9f, 48.1f, 48.0f, 47.8f, 48.2f, 48.0f};
    std::vector<PitchMove> last;
    for (float n : detections) last = hop(pitched(n));
    ASSERT_EQ(last.size(), 1u);
    EXPECT_NEAR(last[0].note, 48.0f, 1e-5f);
}

TEST_F(NoteFollowerTest, ConfidenceDuringACandidate) {
    onset(pitched(45.0f));
    // A different note costs 15 % per hop: after 7 hops 0.32, still confident.
    first_move(pitched(48.0f), 7);
    EXPECT_NEAR(follower_.confidence(), std::pow(0.85f, 7.0f), 1e-5f);
    EXPECT_TRUE(follower_.voiced());

    // An octave down (16 hops) sinks below 0.3: the note is no longer voiced.
    configure(Source::Midi);
    configure(Source::Audio);
    onset(pitched(57.0f));
    first_move(pitched(45.0f), 8);
    EXPECT_LT(follower_.confidence(), 0.3f);
    EXPECT_FALSE(follower_.voiced());
    EXPECT_TRUE(follower_.note_active());

    // A suspected upward octave error raises the followed note's confidence.
    configure(Source::Midi);
    configure(Source::Audio);
    onset(pitched(45.0f));
    first_move(pitched(48.0f), 2);  // 0.7225
    float previous = follower_.confidence();
    for (int i = 1; i < 40; ++i) {
        ASSERT_TRUE(hop(pitched(57.0f)).empty()) << i;
        // Halfway to 1 each hop, until float reaches 1.
        if (i <= 10) {
            EXPECT_GT(follower_.confidence(), previous) << i;
        }
        EXPECT_GE(follower_.confidence(), previous) << i;
        previous = follower_.confidence();
    }
    EXPECT_TRUE(follower_.voiced());
}

TEST_F(NoteFollowerTest, ConfidentHasHysteresis) {
    onset(pitched(45.0f));
    first_move(pitched(48.0f), 7);  // 0.32
    hop(pitched(52.0f));            // 0.27: cleared
    EXPECT_FALSE(follower_.confident());
    hop(pitched(45.0f));  // halfway to 1: 0.63
    EXPECT_TRUE(follower_.confident());

    configure(Source::Midi);
    configure(Source::Audio);
    onset(pitched(45.0f));
    first_move(pitched(48.0f), 7);
    hop(pitched(52.0f));  // 0.27
    first_move(pitched(60.0f), 1);
    first_move(pitched(64.0f), 1);
    first_move(pitched(45.0f), 1);  // 0.58: between the limits, still not confident
    EXPECT_GT(follower_.confidence(), 0.3f);
    EXPECT_LT(follower_.confidence(), 0.6f);
    EXPECT_FALSE(follower_.confident());
}

TEST_F(NoteFollowerTest, WithoutBendsTheSmoothedNoteIsFollowedOnceAQuarterAway) {
    onset(pitched(45.0f));
    // 45.1, 45.18, 45.244: under 0.25 away; 45.2952 is followed.
    EXPECT_EQ(first_move(pitched(45.5f), 3), 0);
    const auto moves = hop(pitched(45.5f));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].kind, Kind::Bend);
    EXPECT_NEAR(moves[0].note, 45.2952f, 1e-4f);
    EXPECT_EQ(follower_.followed_note(), moves[0].note);
    // A detection 0.2 away never pulls the smoothed note a quarter away.
    EXPECT_EQ(first_move(pitched(45.4952f), 50), 0);
}

TEST_F(NoteFollowerTest, WithBendsEveryHopBendsThreeTenthsOfTheWay) {
    configure(Source::Audio, /*bends=*/true);
    onset(pitched(45.0f));
    float expected = 45.0f;
    for (int i = 0; i < 5; ++i) {
        const auto moves = hop(pitched(45.6f));
        expected += 0.3f * (45.6f - expected);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].kind, Kind::Bend);
        EXPECT_FLOAT_EQ(moves[0].note, expected);
    }
}

TEST_F(NoteFollowerTest, UnpitchedHopsWearTheConfidenceDown) {
    onset(pitched(45.0f));
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(hop(unpitched()).empty());
    EXPECT_NEAR(follower_.confidence(), std::pow(0.985f, 10.0f), 1e-5f);
    EXPECT_TRUE(follower_.note_active());
}

TEST_F(NoteFollowerTest, QuietHopsDropToSearchingUntilThePitchReturns) {
    onset(pitched(45.0f));
    for (int i = 0; i < 3; ++i) hop(quiet());
    EXPECT_NEAR(follower_.confidence(), 0.85f * 0.85f * 0.85f, 1e-6f);
    EXPECT_TRUE(follower_.note_active());
    hop(pitched(45.0f));  // any loud hop restarts the miss count
    for (int i = 0; i < 3; ++i) hop(quiet());
    EXPECT_TRUE(follower_.note_active());
    EXPECT_TRUE(hop(quiet()).empty());  // the fourth in a row
    EXPECT_FALSE(follower_.note_active());
    EXPECT_TRUE(follower_.searching());
    EXPECT_TRUE(follower_.wants_hop());
    EXPECT_TRUE(hop(quiet()).empty());

    expect_set_pitch(hop(pitched(50.0f)), 50.0f, false);  // at once, whatever note
    EXPECT_FALSE(follower_.searching());
    EXPECT_TRUE(follower_.voiced());
}

TEST_F(NoteFollowerTest, SearchingFindsSoundWithoutPitchAsUnsure) {
    onset(pitched(45.0f));
    for (int i = 0; i < 4; ++i) hop(quiet());
    EXPECT_TRUE(hop(unpitched()).empty());
    EXPECT_TRUE(follower_.unsure());
    EXPECT_TRUE(follower_.note_active());
    EXPECT_FALSE(follower_.voiced());
}

TEST_F(NoteFollowerTest, UnsureWaitsForAPitchedHop) {
    EXPECT_TRUE(onset(unpitched()).empty());
    EXPECT_TRUE(follower_.note_active());
    EXPECT_TRUE(follower_.unsure());
    EXPECT_FALSE(follower_.voiced());
    EXPECT_EQ(follower_.confidence(), 0.0f);
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(hop(i % 2 ? quiet() : unpitched()).empty());  // quiet changes nothing here
    }
    EXPECT_TRUE(follower_.unsure());
    expect_set_pitch(hop(pitched(40.0f)), 40.0f, false);
    EXPECT_TRUE(follower_.voiced());
    EXPECT_FALSE(follower_.unsure());

    // A quiet onset is unsure too.
    follower_.release();
    EXPECT_TRUE(onset(quiet()).empty());
    EXPECT_TRUE(follower_.unsure());
}

TEST_F(NoteFollowerTest, ReleaseEndsTheNote) {
    onset(pitched(45.0f));
    for (int i = 0; i < 4; ++i) hop(pitched(48.0f));
    follower_.release();
    EXPECT_FALSE(follower_.note_active());
    EXPECT_FALSE(follower_.candidate().on);
    EXPECT_FALSE(follower_.wants_hop());
    EXPECT_EQ(follower_.followed_note(), 45.0f);  // the bands stay where they were
}

TEST_F(NoteFollowerTest, TheFixedNoteIgnoresWhatIsDetected) {
    configure(Source::Note, false, true, 29);
    expect_set_pitch(onset(pitched(45.0f)), 29.0f, false);
    EXPECT_TRUE(follower_.voiced());
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(hop(pitched(45.0f + i % 3)).empty());
    EXPECT_TRUE(hop(unpitched()).empty());
    follower_.release();
    expect_set_pitch(onset(unpitched()), 29.0f, false);
    // Quiet hops still drop the note, and sound picks it up again.
    for (int i = 0; i < 4; ++i) hop(quiet());
    EXPECT_TRUE(follower_.searching());
    expect_set_pitch(hop(unpitched()), 29.0f, false);
}

TEST_F(NoteFollowerTest, MidiFollowsTheMostRecentHeldNote) {
    configure(Source::Midi);
    expect_set_pitch(note_on(36), 36.0f, false);  // C2: the first note jumps
    expect_set_pitch(note_on(40), 40.0f, true);   // E2 while C2 is held glides
    expect_set_pitch(note_off(40), 36.0f, true);  // back to C2
    EXPECT_EQ(follower_.followed_note(), 36.0f);

    note_on(40);
    EXPECT_TRUE(note_off(36).empty());  // an older note changes nothing
    EXPECT_EQ(follower_.followed_note(), 40.0f);
    EXPECT_TRUE(note_off(36).empty());  // not held
    EXPECT_TRUE(note_off(40).empty());
    EXPECT_FALSE(follower_.note_active());

    configure(Source::Audio);
    configure(Source::Midi, false, /*glide=*/false);
    note_on(36);
    expect_set_pitch(note_on(40), 40.0f, false);
    expect_set_pitch(note_off(40), 36.0f, false);
}

TEST_F(NoteFollowerTest, HeldNotesKeepTheSixteenMostRecent) {
    configure(Source::Midi);
    for (uint8_t n = 30; n < 47; ++n) note_on(n);
    std::vector<uint8_t> held(follower_.held_notes().begin(), follower_.held_notes().end());
    EXPECT_EQ(held.size(), 16u);
    EXPECT_EQ(held.front(), 31);  // 30 was dropped
    EXPECT_TRUE(note_off(30).empty());

    expect_set_pitch(note_on(35), 35.0f, true);  // a held note pressed again moves to the top
    held.assign(follower_.held_notes().begin(), follower_.held_notes().end());
    EXPECT_EQ(held.size(), 16u);
    EXPECT_EQ(held.back(), 35);
    expect_set_pitch(note_off(35), 46.0f, true);
}

TEST_F(NoteFollowerTest, EventsOfAnotherSourceAreIgnored) {
    EXPECT_TRUE(note_on(40).empty());  // MIDI while detecting audio
    EXPECT_FALSE(follower_.note_active());

    configure(Source::Midi);
    EXPECT_FALSE(follower_.uses_audio());
    EXPECT_TRUE(onset(pitched(45.0f)).empty());
    EXPECT_FALSE(follower_.note_active());
    note_on(40);
    follower_.release();
    EXPECT_TRUE(follower_.note_active());
    EXPECT_FALSE(follower_.wants_hop());
}

TEST_F(NoteFollowerTest, ChangingTheSourceReturnsToIdle) {
    configure(Source::Midi);
    note_on(36);
    note_on(40);
    FollowerSettings same = follower_.settings();
    same.gate_db = -30.0f;
    EXPECT_FALSE(follower_.take_settings(same));  // same source: nothing happens
    EXPECT_TRUE(follower_.note_active());

    same.source = Source::Audio;
    EXPECT_TRUE(follower_.take_settings(same));
    EXPECT_FALSE(follower_.note_active());
    EXPECT_TRUE(follower_.held_notes().empty());
    configure(Source::Midi);
    EXPECT_TRUE(note_off(40).empty());  // forgotten

    configure(Source::Audio);
    onset(pitched(45.0f));
    for (int i = 0; i < 4; ++i) hop(quiet());
    EXPECT_TRUE(follower_.searching());
    configure(Source::Note);
    EXPECT_FALSE(follower_.searching());
    EXPECT_FALSE(follower_.wants_hop());
}

TEST_F(NoteFollowerTest, ResetClearsTheStateButKeepsTheLastNote) {
    onset(pitched(45.0f));
    first_move(pitched(48.0f), 3);
    const float confidence = follower_.confidence();
    follower_.reset();
    EXPECT_FALSE(follower_.note_active());
    EXPECT_FALSE(follower_.confident());
    EXPECT_FALSE(follower_.candidate().on);
    EXPECT_EQ(follower_.followed_note(), 45.0f);
    EXPECT_EQ(follower_.smoothed_note(), 45.0f);
    EXPECT_EQ(follower_.confidence(), confidence);
    EXPECT_EQ(follower_.settings().source, Source::Audio);
}

}  // namespace
}  // namespace dsp
