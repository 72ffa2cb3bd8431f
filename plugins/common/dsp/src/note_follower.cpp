#include "dsp/note_follower.hpp"

#include <algorithm>
#include <cmath>

namespace dsp {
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
constexpr float k_reattack_rise = 1.9952623f;      // 6 dB: a level rise that counts as a re-attack
constexpr float k_quick_candidate_spread = 0.25f;  // semitones a candidate may wander in the quick window
constexpr float k_quick_doubt_decay = 0.95f;       // candidate hops in the quick window
constexpr float k_twelfth = 19.019550f;            // semitones in a twelfth (three times the frequency)
constexpr uint32_t k_note_start_detections = 3;    // that agree before a note start is taken
constexpr float k_close_note = 1.5f;               // semitones: a new note this close waits longer when quick

float towards_one(float confidence) { return confidence + (1.0f - confidence) * k_confidence_gain; }

}  // namespace

NoteFollower::NoteFollower(const TrackerGeometry& geometry)
    : new_note_hops_(geometry.new_note_hops),
      octave_down_hops_(geometry.octave_down_hops),
      octave_up_hops_(geometry.octave_up_hops),
      quiet_limit_hops_(geometry.quiet_limit_hops),
      played_window_hops_(geometry.played_window_hops),
      played_octave_window_hops_(geometry.played_octave_window_hops),
      played_new_note_hops_(geometry.played_new_note_hops),
      played_close_note_hops_(geometry.played_close_note_hops),
      played_octave_hops_(geometry.played_octave_hops),
      reattack_hops_(std::min<uint32_t>(geometry.reattack_hops, k_level_capacity / 2)) {}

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
    quick_hops_ = 0;
    octave_window_hops_ = 0;
    taken_quickly_ = false;
    levels_.fill(0.0f);
    go_idle();
}

void NoteFollower::onset(const Detection& detection) {
    if (!uses_audio()) return;
    misses_ = 0;
    if (settings_.played) {
        open_windows();
        levels_.fill(0.0f);
        candidate_.on = false;
    }
    if (settings_.source == Source::Note) {
        retune_at_once(settings_.note);
    } else if (detection.status == DetectionStatus::Pitched) {
        start_note(detection);
    } else {
        enter_unsure();
    }
}

void NoteFollower::release() {
    if (uses_audio()) go_idle();
}

void NoteFollower::note_on(uint8_t note) {
    if (settings_.source != Source::Midi) return;
    held_notes_.press(note);
    // A note pressed while another is held glides; the first of a phrase jumps.
    const bool legato = held_notes_.size() > 1;
    start_following(note);
    record({PitchMove::Kind::SetPitch, static_cast<float>(note), legato && settings_.glide});
}

void NoteFollower::note_off(uint8_t note) {
    if (settings_.source != Source::Midi) return;
    const HeldNotes::Released released = held_notes_.release(note);
    if (released == HeldNotes::Released::NotHeld) return;
    if (held_notes_.empty()) {
        go_idle();
    } else if (released == HeldNotes::Released::MostRecent) {
        // Back to the note still held, gliding as a legato note would.
        const uint8_t previous = held_notes_.most_recent();
        start_following(previous);
        record({PitchMove::Kind::SetPitch, static_cast<float>(previous), settings_.glide});
    }
}

bool NoteFollower::wants_hop() const { return uses_audio() && state_ != FollowerState::Idle; }

void NoteFollower::hop(const Detection& detection) {
    if (settings_.played) watch_level(detection.peak);
    if (detection.status == DetectionStatus::Quiet) {
        if (state_ != FollowerState::Following) return;
        if (++misses_ >= quiet_limit_hops_) {
            go_idle();
            state_ = FollowerState::Searching;
        } else {
            confidence_ *= k_doubt_decay;
            update_confident();
        }
        return;
    }
    misses_ = 0;
    // Sound after the output went quiet starts a note, as the gate opening does.
    if (state_ == FollowerState::Searching && settings_.played) open_windows();
    // In the quick window a note near the floor of the range, while a note is
    // followed, is an attack's rumble: it counts as no pitch.
    const bool rumble = quick() && state_ == FollowerState::Following && detection.near_floor;
    const bool pitched = detection.status == DetectionStatus::Pitched && !rumble;
    if (state_ == FollowerState::Searching) {
        if (settings_.source == Source::Note) {
            retune_at_once(settings_.note);
        } else if (pitched) {
            start_note(detection);
        } else {
            enter_unsure();
        }
    } else if (settings_.source == Source::Note) {
        // The fixed note stays whatever is detected.
    } else if (state_ == FollowerState::Unsure) {
        if (pitched) {
            start_note(detection);
        } else if (settings_.played && candidate_.on && !start_near_floor_) {
            retune_at_once(candidate_.note);  // no pitch contradicts the note starting
        }
    } else if (!pitched) {
        confidence_ *= k_unpitched_decay;
        update_confident();
    } else {
        follow_pitched(played_reading(detection));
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
        record({PitchMove::Kind::Bend, followed_note_});
        return;
    }
    smoothed_note_ += k_smoothing_step * (note - smoothed_note_);
    if (std::fabs(smoothed_note_ - followed_note_) >= k_smoothing_follow) {
        followed_note_ = smoothed_note_;
        record({PitchMove::Kind::Bend, followed_note_});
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
            if (highest - lowest < (quick() ? k_quick_candidate_spread : k_candidate_spread)) {
                const uint32_t count = candidate_.count + 1;
                const float mean = candidate_.note + (note - candidate_.note) / static_cast<float>(count);
                next = {true, mean, lowest, highest, count};
            }
        }
        needed = needed_hops(diff, octave, upward_octave);
    }

    if (needed != 0 && next.count >= needed) {
        if (quick()) taken_quickly_ = true;
        start_following(next.note);
        record({PitchMove::Kind::SetPitch, next.note, settings_.glide});
        return;
    }
    candidate_ = next;
    // A suspected upward octave error is evidence for the followed note.
    const float doubt = quick() ? k_quick_doubt_decay : k_doubt_decay;
    confidence_ = upward_octave && !settings_.bends ? towards_one(confidence_) : confidence_ * doubt;
    update_confident();
}

// With the played-bass rules an octave up is quick throughout the octave
// window; a new note and an octave down within the quick window, an octave down
// only as its first quick change (the sampled basses' attacks read an octave
// low for a few hops after the note was found), and a new note within about a
// semitone of the followed one a little later than others (attacks often read
// a semitone or so sharp for a few hops before they settle, a repeated note's
// too).
uint32_t NoteFollower::needed_hops(float diff, bool octave, bool upward) const {
    if (settings_.played && octave && upward && octave_window_hops_ > 0) return played_octave_hops_;
    if (quick() && !octave) return std::fabs(diff) < k_close_note ? played_close_note_hops_ : played_new_note_hops_;
    if (quick() && !taken_quickly_) return played_octave_hops_;
    return !octave ? new_note_hops_ : upward ? octave_up_hops_ : octave_down_hops_;
}

float NoteFollower::played_reading(const Detection& detection) const {
    if (!detection.octave_up_fits && !detection.twelfth_up_fits) return detection.value;
    const float up = detection.value + (detection.octave_up_fits ? 12.0f : k_twelfth);
    const bool followed = std::fabs(up - followed_note_) < k_same_note_window;
    return octave_window_hops_ > 0 || followed ? up : detection.value;
}

void NoteFollower::open_windows() {
    quick_hops_ = played_window_hops_;
    octave_window_hops_ = played_octave_window_hops_;
    taken_quickly_ = false;
}

// A re-attack: the loudest hop peak of the last reattack_hops lies 6 dB or
// more above the loudest of the reattack_hops before them. The windows then
// open for the audio leaving the lookahead, as after an onset.
void NoteFollower::watch_level(float peak) {
    if (quick_hops_ > 0) --quick_hops_;
    if (octave_window_hops_ > 0) --octave_window_hops_;
    level_at_ = (level_at_ + 1) % k_level_capacity;
    levels_[level_at_] = peak;
    float recent = 0.0f;
    float before = 0.0f;
    for (std::size_t i = 0; i < reattack_hops_; ++i) {
        recent = std::fmax(recent, levels_[(level_at_ + k_level_capacity - i) % k_level_capacity]);
        before = std::fmax(before, levels_[(level_at_ + k_level_capacity - reattack_hops_ - i) % k_level_capacity]);
    }
    if (before > 0.0f && recent > before * k_reattack_rise) open_windows();
}

// With the played-bass rules a note start waits, unsure, for two more
// detections each within the quick spread of the one before (an attack's pitch
// often settles over its first hops), or for a hop without pitch, and reads each
// detection an octave or a twelfth up where that fits. In the quick window a
// note near the floor, where attacks rumble, needs as many agreeing
// detections as a quick new note, and a hop without pitch does not take it.
void NoteFollower::start_note(const Detection& detection) {
    if (!settings_.played) {
        retune_at_once(detection.value);
        return;
    }
    const float note = played_reading(detection);
    const bool near_floor = quick() && detection.near_floor;
    const bool agrees = candidate_.on && std::fabs(note - candidate_.note) < k_quick_candidate_spread;
    const uint32_t count = agrees ? candidate_.count + 1 : 1;
    if (count >= (near_floor ? played_new_note_hops_ : k_note_start_detections)) {
        retune_at_once(note);
        return;
    }
    enter_unsure();
    candidate_ = {true, note, note, note, count};
    start_near_floor_ = near_floor;
}

void NoteFollower::start_following(float note) {
    followed_note_ = smoothed_note_ = note;
    candidate_.on = false;
    state_ = FollowerState::Following;
    confidence_ = 1.0f;
    confident_ = true;
}

void NoteFollower::retune_at_once(float note) {
    start_following(note);
    record({PitchMove::Kind::SetPitch, note, false});
}

void NoteFollower::enter_unsure() {
    state_ = FollowerState::Unsure;
    confident_ = false;
    confidence_ = 0.0f;
}

void NoteFollower::go_idle() {
    misses_ = 0;
    candidate_.on = false;
    state_ = FollowerState::Idle;
    confident_ = false;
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
void NoteFollower::record(const PitchMove& move) {
    if (move_count_ == moves_.size()) --move_count_;
    moves_[move_count_++] = move;
}

}  // namespace dsp
