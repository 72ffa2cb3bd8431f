#include "reference/note_follower.hpp"

#include <cmath>

namespace vorel::reference {
namespace {

constexpr float k_same_note_window = 0.7f;   // semitones around the followed note
constexpr float k_octave_tolerance = 0.7f;   // semitones off a whole octave
constexpr float k_candidate_spread = 0.5f;   // semitones a candidate may wander
constexpr float k_bend_step = 0.3f;          // share of the distance per hop
constexpr float k_smoothing_step = 0.2f;     // without bends, per hop
constexpr float k_smoothing_follow = 0.25f;  // semitones before the smoothed note is followed
constexpr float k_confidence_gain = 0.5f;    // share of the way to 1 per confirming hop
constexpr float k_unpitched_decay = 0.985f;
constexpr float k_doubt_decay = 0.85f;     // quiet hops and candidate hops
constexpr float k_confident_below = 0.3f;  // `confident` clears under this
constexpr float k_confident_above = 0.6f;  // and is set over this
constexpr uint32_t k_bends_candidate_hops = 2;

float towards_one(float confidence) { return confidence + (1.0f - confidence) * k_confidence_gain; }

}  // namespace

NoteFollower::NoteFollower(const TrackerGeometry& geometry)
    : new_note_hops_(geometry.new_note_hops),
      octave_down_hops_(geometry.octave_down_hops),
      octave_up_hops_(geometry.octave_up_hops),
      quiet_limit_hops_(geometry.quiet_limit_hops) {}

bool NoteFollower::take_settings(const FollowerSettings& settings) {
    const bool source_changed = settings.source != settings_.source;
    settings_ = settings;
    if (source_changed) {
        held_notes_.clear();
        go_idle();
    }
    return source_changed;
}

// The followed, smoothed note and the confidence outlive a reset.
void NoteFollower::reset() {
    held_notes_.clear();
    go_idle();
}

void NoteFollower::onset(const Detection& detection) {
    if (!uses_audio()) return;
    searching_ = false;
    misses_ = 0;
    if (settings_.source == dsp::Source::Note) {
        retune_at_once(settings_.note);
    } else if (detection.status == DetectionStatus::Pitched) {
        retune_at_once(detection.value);
    } else {
        enter_unsure();
    }
}

void NoteFollower::release() {
    if (uses_audio()) go_idle();
}

void NoteFollower::note_on(uint8_t note) {
    if (settings_.source != dsp::Source::Midi) return;
    held_notes_.press(note);
    // A note pressed while another is held glides; the first of a phrase jumps.
    const bool legato = held_notes_.size() > 1;
    start_following(note);
    record({PitchCommand::Kind::SetPitch, static_cast<float>(note), legato && settings_.glide});
}

void NoteFollower::note_off(uint8_t note) {
    if (settings_.source != dsp::Source::Midi) return;
    const HeldNotes::Released released = held_notes_.release(note);
    if (released == HeldNotes::Released::NotHeld) return;
    if (held_notes_.empty()) {
        go_idle();
    } else if (released == HeldNotes::Released::MostRecent) {
        // Back to the note still held, gliding as a legato note would.
        const uint8_t previous = held_notes_.most_recent();
        start_following(previous);
        record({PitchCommand::Kind::SetPitch, static_cast<float>(previous), settings_.glide});
    }
}

bool NoteFollower::wants_hop() const { return uses_audio() && (note_active_ || searching_); }

void NoteFollower::hop(const Detection& detection) {
    if (detection.status == DetectionStatus::Quiet) {
        if (!following()) return;
        if (++misses_ >= quiet_limit_hops_) {
            go_idle();
            searching_ = true;
        } else {
            confidence_ *= k_doubt_decay;
            update_confident();
        }
        return;
    }
    misses_ = 0;
    const bool pitched = detection.status == DetectionStatus::Pitched;
    if (searching_) {
        searching_ = false;
        if (settings_.source == dsp::Source::Note) {
            retune_at_once(settings_.note);
        } else if (pitched) {
            retune_at_once(detection.value);
        } else {
            enter_unsure();
        }
    } else if (settings_.source == dsp::Source::Note) {
        // The fixed note stays whatever is detected.
    } else if (unsure_) {
        if (pitched) retune_at_once(detection.value);
    } else if (!pitched) {
        confidence_ *= k_unpitched_decay;
        update_confident();
    } else {
        follow_pitched(detection.value);
    }
}

void NoteFollower::follow_pitched(float note) {
    const float diff = note - followed_note_;
    if (!(std::fabs(diff) < k_same_note_window)) {
        consider_new_note(note, diff);
        return;
    }
    candidate_.on = false;
    confidence_ = towards_one(confidence_);
    update_confident();
    if (settings_.bends) {
        followed_note_ += k_bend_step * diff;
        record({PitchCommand::Kind::Bend, followed_note_});
        return;
    }
    smoothed_note_ += k_smoothing_step * (note - smoothed_note_);
    if (std::fabs(smoothed_note_ - followed_note_) >= k_smoothing_follow) {
        followed_note_ = smoothed_note_;
        record({PitchCommand::Kind::Bend, followed_note_});
    }
}

// A pitched hop away from the followed note becomes or confirms the candidate,
// which is taken once it has persisted long enough. Octave jumps must persist
// longer, upward ones longest, since the estimator can lock onto a harmonic or
// a subharmonic for a while.
void NoteFollower::consider_new_note(float note, float diff) {
    const float k = std::round(diff / 12.0f);
    const bool octave = k != 0.0f && std::fabs(diff - 12.0f * k) < k_octave_tolerance;
    const bool upward_octave = octave && k > 0.0f;

    NoteCandidate next{true, note, note, note, 1};
    uint32_t needed = 0;  // 0: keep the candidate without a test
    if (settings_.bends) {
        if (candidate_.on && std::fabs(candidate_.note - note) < k_candidate_spread) {
            next = {true, note, candidate_.lowest, candidate_.highest, candidate_.count + 1};
            needed = k_bends_candidate_hops;
        }
    } else {
        if (candidate_.on) {
            const float lowest = std::fmin(candidate_.lowest, note);
            const float highest = std::fmax(candidate_.highest, note);
            if (highest - lowest < k_candidate_spread) {
                const uint32_t count = candidate_.count + 1;
                const float mean = candidate_.note + (note - candidate_.note) / static_cast<float>(count);
                next = {true, mean, lowest, highest, count};
            }
        }
        needed = !octave ? new_note_hops_ : upward_octave ? octave_up_hops_ : octave_down_hops_;
    }

    if (needed != 0 && next.count >= needed) {
        start_following(next.note);
        record({PitchCommand::Kind::SetPitch, next.note, settings_.glide});
        return;
    }
    candidate_ = next;
    // A suspected upward octave error is evidence for the followed note.
    confidence_ = upward_octave && !settings_.bends ? towards_one(confidence_) : confidence_ * k_doubt_decay;
    update_confident();
}

void NoteFollower::start_following(float note) {
    followed_note_ = smoothed_note_ = note;
    candidate_.on = false;
    note_active_ = true;
    unsure_ = false;
    confidence_ = 1.0f;
    confident_ = true;
}

void NoteFollower::retune_at_once(float note) {
    start_following(note);
    record({PitchCommand::Kind::SetPitch, note, false});
}

void NoteFollower::enter_unsure() {
    note_active_ = true;
    unsure_ = true;
    confident_ = false;
    confidence_ = 0.0f;
}

void NoteFollower::go_idle() {
    misses_ = 0;
    candidate_.on = false;
    note_active_ = unsure_ = searching_ = confident_ = false;
}

void NoteFollower::update_confident() {
    if (confidence_ < k_confident_below) {
        confident_ = false;
    } else if (confidence_ > k_confident_above) {
        confident_ = true;
    }
}

// The tracker clears the list every frame, which bounds it by the capacity;
// should a caller not, the newest move replaces the last one kept.
void NoteFollower::record(const PitchCommand& command) {
    if (command_count_ == commands_.size()) --command_count_;
    commands_[command_count_++] = command;
}

}  // namespace vorel::reference
