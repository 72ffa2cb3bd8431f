/*
 * Each frame, the input is downmixed and fed to the detector, and any gate transition is queued as
 * a timestamped event beside the MIDI notes. Hop detections reach the follower at once, while
 * queued events are handled only once they are lookahead frames old. The audio output is delayed
 * by the same lookahead. Note-offs that a full queue pushes out are kept in late_releases_ and
 * applied before the next handled event, so no note stays held.
 */
#include "reference/tracker.hpp"

#include <algorithm>

namespace vorel::reference {
namespace {

constexpr uint8_t k_highest_midi_note = 127;

}  // namespace

Tracker::Tracker(float sample_rate, TrackerConfig config, unsigned channels)
    : geometry_(tracker_geometry(sample_rate, config)),
      channels_(channels),
      detector_(sample_rate, config, geometry_),
      gate_(sample_rate),
      follower_(geometry_),
      delay_line_(geometry_.lookahead + 1) {}

void Tracker::take_settings(const FollowerSettings& settings) {
    if (!follower_.take_settings(settings)) return;
    events_.clear();
    late_releases_.reset();
}

void Tracker::reset() {
    detector_.reset();
    gate_.reset();
    follower_.reset();
    events_.clear();
    late_releases_.reset();
    std::fill(delay_line_.begin(), delay_line_.end(), Frame{});
}

// Notes above 127 are clamped to 127, the highest MIDI note, so every note has a late_releases_
// slot.
void Tracker::note_on(uint8_t note) { queue({now_, TrackerEventKind::NoteOn, std::min(note, k_highest_midi_note)}); }

void Tracker::note_off(uint8_t note) { queue({now_, TrackerEventKind::NoteOff, std::min(note, k_highest_midi_note)}); }

Frame Tracker::advance(Frame input) {
    follower_.clear_commands();
    // Only a two-channel input is averaged; any other count takes the left channel alone.
    const float mono = channels_ == 2 ? (input.left + input.right) * 0.5f : input.left;
    const DetectorStep analysed = detector_.input_step(mono);
    // The gate only advances while the follower listens to audio, so its envelope is frozen
    // otherwise.
    if (follower_.uses_audio()) {
        switch (gate_.step(analysed.lowpassed, follower_.settings().gate_db)) {
            case GateChange::Opened: queue({now_, TrackerEventKind::Onset}); break;
            case GateChange::Closed: queue({now_, TrackerEventKind::Release}); break;
            case GateChange::None: break;
        }
    }
    if (analysed.hop_ended && follower_.wants_hop()) follower_.hop(detector_.detect(follower_.settings()));
    handle_due_events();
    // now_ advances after the events are handled, so with a lookahead of 0 an event queued this
    // frame is handled in this frame.
    now_ += 1;
    return delay(input);
}

void Tracker::queue(const TrackerEvent& event) {
    // A full queue drops its oldest event; a dropped note-off is remembered so that note still
    // gets released.
    const auto left_out = events_.push(event);
    if (left_out && left_out->kind == TrackerEventKind::NoteOff) late_releases_.set(left_out->note);
}

void Tracker::handle_due_events() {
    // An event is due once time + lookahead <= now_; events leave in queue order, which is time
    // order since now_ only grows.
    while (!events_.empty() && events_.front().time + geometry_.lookahead <= now_) {
        const TrackerEvent event = events_.front();
        events_.pop();
        // Pending late releases go out before the next event, so they keep their place ahead of
        // later events.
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

void Tracker::handle(const TrackerEvent& event) {
    switch (event.kind) {
        case TrackerEventKind::Onset:
            if (follower_.uses_audio()) follower_.onset(detector_.detect(follower_.settings()));
            break;
        case TrackerEventKind::Release: follower_.release(); break;
        case TrackerEventKind::NoteOn: follower_.note_on(event.note); break;
        case TrackerEventKind::NoteOff: follower_.note_off(event.note); break;
    }
}

Frame Tracker::delay(Frame input) {
    // A mono input's right channel is zeroed so the delayed frame carries no stray right sample.
    if (channels_ != 2) input.right = 0.0f;
    delay_line_[delay_position_] = input;
    delay_position_ = (delay_position_ + 1) % delay_line_.size();
    // The read slot is the next one to be overwritten: with lookahead 2 the line has 3 slots, and
    // the frame read was written two frames earlier.
    return delay_line_[delay_position_];
}

}  // namespace vorel::reference
