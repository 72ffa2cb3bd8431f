/*
 * Ties pitch detection, an input gate and a note follower to a clock now_ counted in frames, and
 * delays the audio by the follower's lookahead. Gate opens and closes, and incoming note-ons and
 * note-offs, are queued with the current time and handled only once they are geometry_.lookahead
 * frames old, so each decision can use audio that arrived after its event. step takes one frame;
 * run takes a block of up to k_run_frames and stops on the first frame whose decision changes the
 * output. When it stops early, run rewinds the lowpass and the gate so their state matches only
 * the frames it took.
 */
#include "dsp/tracker.hpp"

#include <algorithm>
#include <cassert>

namespace dsp {
namespace {

// Incoming note numbers are clamped to this before they are queued.
constexpr uint8_t k_highest_midi_note = 127;

}  // namespace

Tracker::Tracker(float sample_rate, TrackerConfig config, Layout layout)
    : geometry_(tracker_geometry(sample_rate, config)),
      layout_(layout),
      detector_(sample_rate, config, geometry_),
      gate_(sample_rate),
      follower_(geometry_),
      lowpassed_(k_run_frames),
      gate_changes_(k_run_frames),
      delay_line_(geometry_.lookahead + 1) {}

// The gate level is updated on every call; queued events and pending late releases are dropped
// only when the follower's take_settings returns true.
void Tracker::take_settings(const FollowerSettings& settings) {
    gate_.set_level(settings.gate_db);
    if (!follower_.take_settings(settings)) return;
    events_.clear();
    late_releases_.reset();
}

// now_ and delay_position_ are kept; the zeroed delay line makes the next lookahead output frames
// silent.
void Tracker::reset() {
    detector_.reset();
    gate_.reset();
    follower_.reset();
    events_.clear();
    late_releases_.reset();
    std::fill(delay_line_.begin(), delay_line_.end(), Frame{});
}

// Stamped with now_, so it takes effect lookahead frames later, when the audio heard now leaves
// the delay line.
void Tracker::note_on(uint8_t note) { queue({now_, TrackerEventKind::NoteOn, std::min(note, k_highest_midi_note)}); }

void Tracker::note_off(uint8_t note) { queue({now_, TrackerEventKind::NoteOff, std::min(note, k_highest_midi_note)}); }

TrackerFrame Tracker::step(Frame input) {
    // Cleared first so that out.moves holds only what this frame produced.
    follower_.clear_moves();
    const DetectorStep analysed = detector_.input_step(mix_down(input, layout_));
    // The gate is stepped only while the follower uses audio, so otherwise its state stands still.
    decide(analysed, follower_.uses_audio() ? gate_.step(analysed.lowpassed) : GateChange::None);
    TrackerFrame out;
    delay({&input, 1}, {&out.delayed, 1});
    out.moves = follower_.moves();
    out.note_active = note_active();
    out.voiced = voiced();
    return out;
}

// heard is the audio analysed and input the audio delayed; both must cover input.size() frames.
// Frames past run.frames are left untaken by the detector, the gate and the delay line.
TrackerRun Tracker::run(std::span<const Frame> input, std::span<const Frame> heard, std::span<Frame> delayed) {
    assert(delayed.size() >= input.size() && heard.size() >= input.size());
    follower_.clear_moves();
    // The lowpass and the gate run ahead over the whole span; a decision
    // before its end winds them back and runs them again up to the deciding frame.
    const std::span<const Frame> ahead = heard.first(std::min(input.size(), k_run_frames));
    const PitchDetector::Lowpass lowpass_before = detector_.lowpass_state();
    const InputGate gate_before = gate_;
    const bool gated = follower_.uses_audio();
    const std::span<const float> lowpassed(lowpassed_.data(), ahead.size());
    detector_.lowpass(ahead, layout_, lowpassed_);
    if (gated) gate_.run(lowpassed, gate_changes_);
    TrackerRun run;
    while (run.frames < ahead.size() && !run.decided) {
        // Frames with no gate change, no hop end and no event due leave the
        // follower as it is: only the detector takes them.
        const std::size_t left = ahead.size() - run.frames;
        // Left empty when the gate is not running, so quiet_frames ignores stale gate changes.
        const std::span<const GateChange> changes(gate_changes_.data() + run.frames, gated ? left : 0);
        const std::size_t quiet = quiet_frames(changes, left);
        detector_.take_within_hop(lowpassed.subspan(run.frames, quiet));
        // decide advances now_ for the frames it takes; the quiet frames are counted here instead.
        now_ += quiet;
        run.frames += quiet;
        if (run.frames == ahead.size()) break;
        const std::size_t i = run.frames++;
        // A frame that follows a quiet stretch is one where a hop ends, an event falls due or the
        // gate changes.
        run.decided = decide(detector_.take(lowpassed[i]), gated ? gate_changes_[i] : GateChange::None);
    }
    // Reached only after an early decision; if the last frame decided, the state left by the
    // run-ahead already matches.
    if (run.frames < ahead.size()) {
        detector_.restore(lowpass_before);
        detector_.lowpass(ahead.first(run.frames), layout_, lowpassed_);
        gate_ = gate_before;
        if (gated) gate_.run(lowpassed.first(run.frames), gate_changes_);
    }
    // Only the frames taken pass through the delay line, which keeps its position in step with
    // now_.
    delay(input.first(run.frames), delayed);
    return run;
}

// With lookahead 256, the front event stamped 1000 and now_ at 1100, the event is due at 1256, so
// at most 156 frames pass; an event already due gives 0. Because now_ never goes back, the front
// of the queue is the earliest one due.
std::size_t Tracker::quiet_frames(std::span<const GateChange> changes, std::size_t frames) const {
    uint64_t quiet = std::min<uint64_t>(frames, detector_.frames_before_hop_end());
    if (!events_.empty()) {
        const uint64_t due = events_.front().time + geometry_.lookahead;
        quiet = std::min(quiet, due > now_ ? due - now_ : 0);
    }
    const auto limit = static_cast<std::size_t>(std::min<uint64_t>(quiet, changes.size()));
    for (std::size_t i = 0; i < limit; ++i) {
        if (changes[i] != GateChange::None) return i;
    }
    return static_cast<std::size_t>(quiet);
}

// Returns whether this frame moved the follower or changed note_active() or voiced(); run stops on
// the first such frame.
bool Tracker::decide(const DetectorStep& analysed, GateChange gate) {
    const bool was_active = note_active();
    const bool was_voiced = voiced();
    switch (gate) {
        case GateChange::Opened: queue({now_, TrackerEventKind::Onset}); break;
        case GateChange::Closed: queue({now_, TrackerEventKind::Release}); break;
        case GateChange::None: break;
    }
    // The follower's quick() is passed to detect as its attack flag.
    if (analysed.hop_ended && follower_.wants_hop())
        follower_.hop(detector_.detect(follower_.settings(), follower_.uses_pitch(), follower_.quick()));
    // Checking the front here lets the common case, with nothing due, skip the call.
    if (!events_.empty() && events_.front().time + geometry_.lookahead <= now_) handle_due_events();
    // Advanced after handling, so an event queued on this frame falls due exactly lookahead frames
    // later.
    now_ += 1;
    return !follower_.moves().empty() || note_active() != was_active || voiced() != was_voiced;
}

// When the push leaves an event out and it is a note-off, its note is kept in late_releases_ and
// released before the next handled event.
void Tracker::queue(const TrackerEvent& event) {
    const auto left_out = events_.push(event);
    if (left_out && left_out->kind == TrackerEventKind::NoteOff) late_releases_.set(left_out->note);
}

void Tracker::handle_due_events() {
    // Events leave in queue order, and any pending late releases go to the follower before each
    // one.
    while (!events_.empty() && events_.front().time + geometry_.lookahead <= now_) {
        const TrackerEvent event = events_.front();
        events_.pop();
        if (late_releases_.any()) release_late_notes();
        handle(event);
    }
}

// A note-on that was left out needs nothing: its note-off finds the note not held.
void Tracker::release_late_notes() {
    for (std::size_t note = 0; note < late_releases_.size(); ++note) {
        if (late_releases_.test(note)) follower_.note_off(static_cast<uint8_t>(note));
    }
    late_releases_.reset();
}

// An onset runs detection on the window as it stands when the onset falls due, lookahead frames
// after the gate opened; when audio is unused it does nothing.
void Tracker::handle(const TrackerEvent& event) {
    switch (event.kind) {
        case TrackerEventKind::Onset:
            if (follower_.uses_audio()) {
                follower_.onset(detector_.detect(follower_.settings(), follower_.uses_pitch(), follower_.quick()));
            }
            break;
        case TrackerEventKind::Release: follower_.release(); break;
        case TrackerEventKind::NoteOn: follower_.note_on(event.note); break;
        case TrackerEventKind::NoteOff: follower_.note_off(event.note); break;
    }
}

// Frame i is written at p + i and reads p + i + 1, which frame i + 1 writes
// only afterwards; with at most L frames no read meets an earlier write, so
// all reads can go first.
void Tracker::delay(std::span<const Frame> input, std::span<Frame> delayed) {
    const std::size_t size = delay_line_.size();
    // At most lookahead frames per call, which the read-before-write order needs.
    assert(input.size() < size);
    const auto copy_around = [&](std::size_t from, std::span<Frame> to) {
        const std::size_t first = std::min(to.size(), size - from);
        std::copy_n(delay_line_.begin() + static_cast<std::ptrdiff_t>(from), first, to.begin());
        std::copy_n(delay_line_.begin(), to.size() - first, to.begin() + static_cast<std::ptrdiff_t>(first));
    };
    // The oldest slot, one past the write position, is read first.
    const std::size_t read_from = delay_position_ + 1 == size ? 0 : delay_position_ + 1;
    copy_around(read_from, delayed.first(input.size()));
    const std::size_t first = std::min(input.size(), size - delay_position_);
    std::copy_n(input.begin(), first, delay_line_.begin() + static_cast<std::ptrdiff_t>(delay_position_));
    std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(first), input.size() - first, delay_line_.begin());
    // With size 5, position 3 and 4 frames, the reads come from slots 4, 0, 1 and 2, the writes go
    // to 3, 4, 0 and 1, and the position ends at 2, so each frame comes out 4 frames (the
    // lookahead) after it went in.
    delay_position_ = (delay_position_ + input.size()) % size;
}

}  // namespace dsp
