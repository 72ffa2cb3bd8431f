#pragma once
// The offline scoring run: the pitch tracker followed over a labelled signal,
// with no engine behind it, and how often it follows the right note.
#include <cstdint>
#include <span>
#include <vector>

#include "dsp/follower_settings.hpp"
#include "dsp/tracker_geometry.hpp"
#include "offline/test_signals.hpp"

namespace offline {

struct TrackerScore {
    float duration_s = 0.0f;
    float extra_changes_per_s = 0.0f;  // note changes beyond one per labelled note
    float changes_per_s = 0.0f;
    float error_rate = 0.0f;  // share of scored samples voiced on a wrong note or in silence
    float miss_rate = 0.0f;   // share of scored samples with a note but nothing voiced
};

// What the follower said about one input sample, read when that sample leaves
// the lookahead delay.
struct TrackPoint {
    float note = 0.0f;  // the note the bands would be tuned to (the last set_pitch or bend)
    bool voiced = false;
};

struct FollowerTrack {
    std::vector<TrackPoint> points;  // one per input sample
    uint64_t note_changes = 0;       // starts of following; bends do not count
};

// Runs a tracker over mono samples followed by one lookahead of silence.
FollowerTrack follow_track(float sample_rate, const dsp::TrackerConfig& config, const dsp::FollowerSettings& settings,
                           std::span<const float> samples);

// Scores a track against its labels; samples beyond the shorter of the two are not scored.
TrackerScore score_track(const FollowerTrack& track, std::span<const Label> labels, float sample_rate);

TrackerScore score_tracker(float sample_rate, const dsp::TrackerConfig& config, const dsp::FollowerSettings& settings,
                           std::span<const float> samples, std::span<const Label> labels);

// Runs of note labels with one note: a silence ends a run, an unscored label
// neither starts nor ends one, a different note starts the next.
uint64_t count_note_runs(std::span<const Label> labels);

}  // namespace offline
