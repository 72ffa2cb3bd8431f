#pragma once
// The deciding half of the tracker: from gate events, MIDI notes and pitch
// detections it keeps the followed note, its confidence and the follower's
// state, and records the pitch moves (set_pitch, bend) for the engine.
//
// States:  Idle       no note
//          Following  note_active, a note is followed at followed_note
//          Unsure     note_active and unsure: sound without a pitch
//          Searching  the output went quiet; every hop looks for the note again
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include "reference/shared.hpp"

#include "dsp/follower_settings.hpp"
#include "reference/held_notes.hpp"
#include "reference/pitch_detector.hpp"
#include "reference/tracker_event.hpp"
#include "reference/tracker_geometry.hpp"

namespace vorel::reference {

// A pitch move, replayed on the engine: set_pitch(note, glide) or bend(note).
struct PitchCommand {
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
    static constexpr std::size_t k_command_capacity = TrackerEventQueue::k_capacity + 1;

    // Takes the hop counts (new note, octaves, quiet limit) from the geometry.
    explicit NoteFollower(const TrackerGeometry& geometry);

    // Returns true when the source changed, which returns the follower to Idle
    // and forgets the held MIDI notes.
    bool take_settings(const FollowerSettings& settings);
    void reset();

    // Gate and detections are used with every source but MIDI.
    bool uses_audio() const { return settings_.source != dsp::Source::Midi; }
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
    std::span<const PitchCommand> commands() const { return {commands_.data(), command_count_}; }
    void clear_commands() { command_count_ = 0; }

    const FollowerSettings& settings() const { return settings_; }
    bool note_active() const { return note_active_; }
    // The note can be relied on: always with MIDI and the fixed note, with
    // confidence for detected audio.
    bool voiced() const { return note_active_ && (settings_.source != dsp::Source::Audio || confident_); }
    bool unsure() const { return unsure_; }
    bool searching() const { return searching_; }
    bool confident() const { return confident_; }
    float followed_note() const { return followed_note_; }
    float smoothed_note() const { return smoothed_note_; }
    float confidence() const { return confidence_; }
    const NoteCandidate& candidate() const { return candidate_; }
    std::span<const uint8_t> held_notes() const { return held_notes_.notes(); }

private:
    bool following() const { return note_active_ && !unsure_; }
    void follow_pitched(float note);
    void consider_new_note(float note, float diff);
    void start_following(float note);
    void retune_at_once(float note);
    void enter_unsure();
    void go_idle();
    void update_confident();
    void record(const PitchCommand& command);

    uint32_t new_note_hops_;
    uint32_t octave_down_hops_;
    uint32_t octave_up_hops_;
    uint32_t quiet_limit_hops_;
    FollowerSettings settings_{};

    HeldNotes held_notes_;
    NoteCandidate candidate_;
    uint32_t misses_ = 0;  // consecutive quiet hops while following
    bool note_active_ = false;
    bool unsure_ = false;
    bool searching_ = false;
    bool confident_ = false;
    float followed_note_ = 0.0f;
    float smoothed_note_ = 0.0f;
    float confidence_ = 0.0f;

    std::array<PitchCommand, k_command_capacity> commands_{};
    std::size_t command_count_ = 0;
};

}  // namespace vorel::reference
