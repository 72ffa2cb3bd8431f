#pragma once
// The deciding half of the tracker: from gate events, MIDI notes and pitch
// detections it keeps the followed note, its confidence and the follower's
// state, and records the pitch moves (set_pitch, bend) for the engine.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "follower_settings.hpp"
#include "held_notes.hpp"
#include "pitch_detector.hpp"
#include "tracker_event.hpp"
#include "tracker_geometry.hpp"

namespace dsp {

// What the follower is doing; `confident` is a separate flag on the confidence.
enum class FollowerState : uint8_t {
    Idle,       // no note
    Following,  // a note is followed at followed_note
    Unsure,     // sound without a pitch: note_active, but the bands pass through
    Searching,  // the output went quiet; every hop looks for the note again
};

// A pitch move for the engine: set_pitch(note, glide) or bend(note).
struct PitchMove {
    enum class Kind : uint8_t { SetPitch, Bend };
    Kind kind = Kind::SetPitch;
    float note = 0.0f;
    bool glide = false;  // SetPitch only
};

// A different note seen on recent hops and not yet accepted.
struct NoteCandidate {
    bool on = false;
    float note = 0.0f;
    float lowest = 0.0f;
    float highest = 0.0f;
    uint32_t count = 0;
};

class NoteFollower {
public:
    // Every due event and one hop can move the pitch within one frame.
    static constexpr std::size_t k_move_capacity = TrackerEventQueue::k_capacity + 1;

    // Takes the hop counts (new note, octaves, quiet limit) from the geometry.
    explicit NoteFollower(const TrackerGeometry& geometry);

    // Returns true when the source changed, which returns the follower to Idle
    // and forgets the held MIDI notes.
    bool take_settings(const FollowerSettings& settings);
    void reset();

    // Gate and detections are used with every source but MIDI.
    bool uses_audio() const { return settings_.source != Source::Midi; }
    // Whether a detection's pitch counts: not with the fixed-note source, which
    // keeps its note whatever is heard (only the level and the peak count).
    bool uses_pitch() const { return settings_.source != Source::Note && uses_audio(); }
    // Gate events (ignored with the MIDI source); an onset brings the detection
    // of the window that starts with it.
    void onset(const Detection& detection);
    void release();
    // MIDI events (ignored unless the source is MIDI).
    void note_on(uint8_t note);
    void note_off(uint8_t note);
    // Whether the detection of the current hop is wanted, and its result.
    bool wants_hop() const;
    void hop(const Detection& detection);

    // The moves recorded since the last clear, in order.
    std::span<const PitchMove> moves() const { return {moves_.data(), move_count_}; }
    void clear_moves() { move_count_ = 0; }

    const FollowerSettings& settings() const { return settings_; }
    FollowerState state() const { return state_; }
    bool note_active() const { return state_ == FollowerState::Following || state_ == FollowerState::Unsure; }
    // The note can be relied on: always with MIDI and the fixed note, with
    // confidence for detected audio.
    bool voiced() const { return note_active() && (settings_.source != Source::Audio || confident_); }
    bool unsure() const { return state_ == FollowerState::Unsure; }
    bool searching() const { return state_ == FollowerState::Searching; }
    bool confident() const { return confident_; }
    float followed_note() const { return followed_note_; }
    float smoothed_note() const { return smoothed_note_; }
    float confidence() const { return confidence_; }
    const NoteCandidate& candidate() const { return candidate_; }
    // With the played-bass rules: within the quick window that follows a note
    // start or a re-attack, where the counts are short.
    bool quick() const { return settings_.played && quick_hops_ > 0; }
    std::span<const uint8_t> held_notes() const { return held_notes_.notes(); }

private:
    void follow_pitched(float note);
    void consider_new_note(float note, float diff);
    // Starts a note from a detection: at once, or with the played-bass rules
    // once enough detections agree.
    void start_note(const Detection& detection);
    void start_following(float note);
    void retune_at_once(float note);
    void enter_unsure();
    void go_idle();
    void update_confident();
    void record(const PitchMove& move);
    // The played-bass rules: the windows open at a note start and on a level
    // rise; a detection whose octave (or else twelfth) up also fits is read as
    // that note while the octave window is open or when it is the followed note.
    void open_windows();
    void watch_level(float peak);
    float played_reading(const Detection& detection) const;
    // The hops a candidate `diff` semitones from the followed note must
    // persist: fewer within the played windows.
    uint32_t needed_hops(float diff, bool octave, bool upward) const;

    uint32_t new_note_hops_;
    uint32_t octave_down_hops_;
    uint32_t octave_up_hops_;
    uint32_t quiet_limit_hops_;
    uint32_t played_window_hops_;
    uint32_t played_octave_window_hops_;
    uint32_t played_new_note_hops_;
    uint32_t played_close_note_hops_;
    uint32_t played_octave_hops_;
    uint32_t reattack_hops_;
    FollowerSettings settings_{};

    HeldNotes held_notes_;
    NoteCandidate candidate_;
    uint32_t misses_ = 0;  // consecutive quiet hops while following
    FollowerState state_ = FollowerState::Idle;
    bool confident_ = false;
    float followed_note_ = 0.0f;
    float smoothed_note_ = 0.0f;
    float confidence_ = 0.0f;

    // The played-bass rules: hops left in the quick window and in the octave
    // window that follow a note start or a re-attack, whether a note was taken
    // quickly since, and the peaks of the last hops (newest at level_at_), to
    // spot re-attacks.
    static constexpr std::size_t k_level_capacity = 16;
    uint32_t quick_hops_ = 0;
    uint32_t octave_window_hops_ = 0;
    bool taken_quickly_ = false;
    bool start_near_floor_ = false;  // the note start waited for lies near the floor
    std::array<float, k_level_capacity> levels_{};
    std::size_t level_at_ = 0;

    std::array<PitchMove, k_move_capacity> moves_{};
    std::size_t move_count_ = 0;
};

}  // namespace dsp
