#pragma once
// The pitch tracker of one plug-in instance: the detector on the decimated
// input, the input gate, the note follower, and the lookahead delay line that
// keeps the audio in step with the follower's decisions. Every gate and MIDI
// event is handled exactly one lookahead after it happened, when the delayed
// audio reaches the same moment. Audio thread only; every buffer is allocated
// by the constructor.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>
#include "reference/shared.hpp"

#include "dsp/follower_settings.hpp"
#include "dsp/frame.hpp"
#include "reference/input_gate.hpp"
#include "reference/note_follower.hpp"
#include "reference/pitch_detector.hpp"
#include "reference/tracker_event.hpp"
#include "reference/tracker_geometry.hpp"

namespace vorel::reference {

class Tracker {
public:
    Tracker(float sample_rate, TrackerConfig config, unsigned channels);

    // L: the delay between an input frame and its output, one analysis window.
    uint64_t lookahead() const { return geometry_.lookahead; }
    const TrackerGeometry& geometry() const { return geometry_; }

    // A change of source returns the follower to Idle and drops pending events
    // and held notes (the gate keeps its state).
    void take_settings(const FollowerSettings& settings);
    // Clears the audio and note history; keeps the time base and the last note.
    void reset();
    // Queue MIDI events stamped with the current time; notes above 127 become 127.
    void note_on(uint8_t note);
    void note_off(uint8_t note);

    // One input frame: runs the detector, gate and follower, calls
    // sink.set_pitch(note, glide) and sink.bend(note) as decided, and returns
    // sink.render(delayed frame, note_active, voiced). Never allocates, locks
    // or throws.
    template <class Sink>
    Frame step(Frame input, Sink& sink) {
        const Frame delayed = advance(input);
        for (const PitchCommand& command : follower_.commands()) {
            if (command.kind == PitchCommand::Kind::Bend) {
                sink.bend(command.note);
            } else {
                sink.set_pitch(command.note, command.glide);
            }
        }
        return sink.render(delayed, note_active(), voiced());
    }

    // Read-only views.
    const NoteFollower& follower() const { return follower_; }
    const FollowerSettings& settings() const { return follower_.settings(); }
    dsp::Source source() const { return follower_.settings().source; }
    bool note_active() const { return follower_.note_active(); }
    bool voiced() const { return follower_.voiced(); }
    bool confident() const { return follower_.confident(); }
    bool unsure() const { return follower_.unsure(); }
    bool searching() const { return follower_.searching(); }
    float followed_note() const { return follower_.followed_note(); }
    float confidence() const { return follower_.confidence(); }
    bool gate_open() const { return gate_.open(); }
    std::size_t pending_events() const { return events_.size(); }
    uint64_t now() const { return now_; }

private:
    // Steps everything but the sink for one frame, leaving the frame's pitch
    // moves in the follower; returns the frame of L samples ago.
    Frame advance(Frame input);
    // Queues an event; a note-off that the full queue left out is kept as a late release.
    void queue(const TrackerEvent& event);
    void handle_due_events();
    void release_late_notes();
    void handle(const TrackerEvent& event);
    Frame delay(Frame input);

    TrackerGeometry geometry_;
    unsigned channels_;
    PitchDetector detector_;
    InputGate gate_;
    NoteFollower follower_;
    TrackerEventQueue events_;
    // Notes whose note-off a full queue left out: released just before the
    // next due event, so that no note stays held for ever.
    std::bitset<128> late_releases_;
    uint64_t now_ = 0;               // frames since construction; the time base of events
    std::vector<Frame> delay_line_;  // L + 1 frames
    std::size_t delay_position_ = 0;
};

}  // namespace vorel::reference
