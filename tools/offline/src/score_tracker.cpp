/*
 * Runs the tracker one sample at a time over a mono signal and then a lookahead of silence, and
 * records the note and voicing that hold as each input sample leaves the delay. follow_track feeds
 * each frame's pitch moves into a Recording, which plays the engine's part. score_track uses Tally
 * to count each scored label as right, wrong or missed. It compares the follower's note changes
 * with the label runs from count_note_runs. score_tracker chains the two.
 */
#include "offline/score_tracker.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "dsp/frame.hpp"
#include "dsp/tracker.hpp"

namespace offline {
namespace {

// Stands in for the engine: remembers where the bands would be tuned and
// counts every start of following, each of which retunes through set_pitch.
struct Recording {
    // Holds the note of the last move, set_pitch or bend, and keeps it through frames that carry
    // no moves.
    float note = 0.0f;
    uint64_t note_changes = 0;
    bool voiced = false;

    void take(const dsp::TrackerFrame& frame) {
        for (const dsp::PitchMove& move : frame.moves) {
            note = move.note;
            // Only SetPitch counts as a change, so a bend moves the note without adding to
            // note_changes.
            if (move.kind == dsp::PitchMove::Kind::SetPitch) ++note_changes;
        }
        voiced = frame.voiced;
    }
};

// A note label is right when the voiced note lies within half a semitone.
constexpr float k_note_tolerance = 0.5f;

struct Tally {
    uint64_t total = 0;
    uint64_t errors = 0;
    uint64_t misses = 0;

    void add(const Label& label, const TrackPoint& point) {
        switch (static_cast<LabelKind>(label.kind)) {
            case LabelKind::Silence:
                ++total;
                if (point.voiced) ++errors;
                break;
            case LabelKind::Note:
                ++total;
                if (!point.voiced) {
                    ++misses;
                } else if (!(std::fabs(point.note - label.value) <= k_note_tolerance)) {
                    ++errors;
                }
                break;
            // Unscored labels and any unknown kind add to none of the counts, so they leave both
            // rates unchanged.
            default:  // not scored
                break;
        }
    }
};

float share(uint64_t part, uint64_t total) {
    // A total of zero, such as when every label is unscored, gives 0 instead of dividing by zero.
    return total == 0 ? 0.0f : static_cast<float>(part) / static_cast<float>(total);
}

float per_second(uint64_t count, float duration_s) {
    return duration_s > 0.0f ? static_cast<float>(count) / duration_s : 0.0f;
}

}  // namespace

FollowerTrack follow_track(float sample_rate, const dsp::TrackerConfig& config, const dsp::FollowerSettings& settings,
                           std::span<const float> samples) {
    dsp::Tracker tracker(sample_rate, config, dsp::Layout::Mono);
    tracker.take_settings(settings);
    const uint64_t lookahead = tracker.lookahead();
    // The extra steps push the last inputs out of the delay: with 100 samples and a lookahead of
    // 10 there are 110 steps, step 10 fills point 0 and step 109 fills point 99.
    const uint64_t steps = samples.size() + lookahead;

    FollowerTrack track;
    track.points.resize(samples.size());
    Recording sink;
    for (uint64_t i = 0; i < steps; ++i) {
        const float x = i < samples.size() ? samples[i] : 0.0f;
        sink.take(tracker.step(dsp::Frame{x, 0.0f}));
        // The state after step i belongs to the input sample leaving the delay now.
        if (i >= lookahead) track.points[i - lookahead] = {sink.note, sink.voiced};
    }
    track.note_changes = sink.note_changes;
    return track;
}

uint64_t count_note_runs(std::span<const Label> labels) {
    uint64_t runs = 0;
    bool in_run = false;
    float run_note = 0.0f;
    for (const Label& label : labels) {
        switch (static_cast<LabelKind>(label.kind)) {
            case LabelKind::Silence: in_run = false; break;
            case LabelKind::Note:
                // An unscored gap leaves in_run as it was, so the same note after the gap
                // continues the run.
                if (!in_run || label.value != run_note) ++runs;
                in_run = true;
                run_note = label.value;
                break;
            default: break;
        }
    }
    return runs;
}

TrackerScore score_track(const FollowerTrack& track, std::span<const Label> labels, float sample_rate) {
    const std::size_t scored = std::min(track.points.size(), labels.size());
    Tally tally;
    for (std::size_t i = 0; i < scored; ++i) tally.add(labels[i], track.points[i]);

    // Runs are counted over the scored labels only, which keeps them comparable with the scored
    // part of the track.
    const uint64_t runs = count_note_runs(labels.first(scored));
    // Clamped at zero, because fewer changes than runs would underflow the unsigned subtraction.
    const uint64_t extra = track.note_changes > runs ? track.note_changes - runs : 0;
    TrackerScore score;
    // The duration covers every point, including samples beyond the labels that were not scored.
    score.duration_s = static_cast<float>(track.points.size()) / sample_rate;
    score.extra_changes_per_s = per_second(extra, score.duration_s);
    score.changes_per_s = per_second(track.note_changes, score.duration_s);
    score.error_rate = share(tally.errors, tally.total);
    score.miss_rate = share(tally.misses, tally.total);
    return score;
}

TrackerScore score_tracker(float sample_rate, const dsp::TrackerConfig& config, const dsp::FollowerSettings& settings,
                           std::span<const float> samples, std::span<const Label> labels) {
    return score_track(follow_track(sample_rate, config, settings, samples), labels, sample_rate);
}

}  // namespace offline
