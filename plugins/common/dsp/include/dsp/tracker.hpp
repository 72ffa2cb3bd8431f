#pragma once
// The pitch tracker of one plug-in instance: the detector on the decimated
// input, the input gate, the note follower, and the lookahead delay line that
// keeps the audio in step with the follower's decisions. Every gate and MIDI
// event is handled exactly one lookahead after it happened, when the delayed
// audio reaches the same moment. Audio thread only; every buffer is allocated
// by the constructor, and no call allocates, locks or throws afterwards.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "follower_settings.hpp"
#include "frame.hpp"
#include "input_gate.hpp"
#include "note_follower.hpp"
#include "pitch_detector.hpp"
#include "tracker_event.hpp"
#include "tracker_geometry.hpp"

namespace dsp {

// What one frame did: the frame of one lookahead ago, the pitch moves decided
// on it (in order; valid until the next call) and the flags it renders with.
struct TrackerFrame {
    Frame delayed;
    std::span<const PitchMove> moves;
    bool note_active = false;
    bool voiced = false;
};

// A run of frames through the tracker (see Tracker::run).
struct TrackerRun {
    std::size_t frames = 0;  // frames taken, including a deciding last one
    bool decided = false;    // the last frame moved the pitch or changed the flags
};

class Tracker {
public:
    // The most frames one run takes.
    static constexpr std::size_t k_run_frames = 256;

    Tracker(float sample_rate, TrackerConfig config, Layout layout);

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

    // One input frame through detector, gate, follower and delay line.
    TrackerFrame step(Frame input);
    // Up to input.size() frames, exactly as that many calls of step, stopping
    // after the first frame that moves the pitch or changes note_active or
    // voiced, and after k_run_frames frames. The delayed frames go to `delayed`; the last frame's moves and
    // flags are in moves(), note_active() and voiced() until the next call.
    TrackerRun run(std::span<const Frame> input, std::span<Frame> delayed) { return run(input, input, delayed); }
    // The same, with the detector and the gate listening to `heard` (at least
    // input.size() frames, a sidechain say) while `input` goes through the delay line.
    TrackerRun run(std::span<const Frame> input, std::span<const Frame> heard, std::span<Frame> delayed);

    // Read-only views.
    std::span<const PitchMove> moves() const { return follower_.moves(); }
    const NoteFollower& follower() const { return follower_; }
    const FollowerSettings& settings() const { return follower_.settings(); }
    Source source() const { return follower_.settings().source; }
    bool note_active() const { return follower_.note_active(); }
    bool voiced() const { return follower_.voiced(); }
    bool confident() const { return follower_.confident(); }
    bool unsure() const { return follower_.unsure(); }
    bool searching() const { return follower_.searching(); }
    float followed_note() const { return follower_.followed_note(); }
    float confidence() const { return follower_.confidence(); }
    bool gate_open() const { return gate_.open(); }
    float gate_envelope() const { return gate_.envelope(); }
    std::size_t pending_events() const { return events_.size(); }
    uint64_t now() const { return now_; }

private:
    // How many of the next `frames` frames have no gate change in `changes`
    // (the gate's changes from now on, empty while it is not listened to), end
    // no hop and have no event due, so that the follower does nothing on them.
    std::size_t quiet_frames(std::span<const GateChange> changes, std::size_t frames) const;
    // The follower for one frame the detector and the gate have taken; true
    // when it moved the pitch or changed the flags.
    bool decide(const DetectorStep& analysed, GateChange gate);
    // Queues an event; a note-off that the full queue left out is kept as a late release.
    void queue(const TrackerEvent& event);
    void handle_due_events();
    void release_late_notes();
    void handle(const TrackerEvent& event);
    // Frames through the delay line: each is written, then the frame of L ago read.
    void delay(std::span<const Frame> input, std::span<Frame> delayed);

    TrackerGeometry geometry_;
    Layout layout_;
    PitchDetector detector_;
    InputGate gate_;
    NoteFollower follower_;
    TrackerEventQueue events_;
    // Notes whose note-off a full queue left out: released just before the
    // next due event, so that no note stays held for ever.
    std::bitset<128> late_releases_;
    uint64_t now_ = 0;  // frames since construction; the time base of events
    // k_run_frames each: the detector's lowpass and the gate run ahead.
    std::vector<float> lowpassed_;
    std::vector<GateChange> gate_changes_;
    std::vector<Frame> delay_line_;  // L + 1 frames
    std::size_t delay_position_ = 0;
};

}  // namespace dsp
