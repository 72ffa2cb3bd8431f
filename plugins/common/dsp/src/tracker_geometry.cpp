/*
 * Turns the host sample rate and tracker settings into the integer grid the pitch tracker works
 * on: a decimation factor, the real analysis rate that results from it, lag and window lengths,
 * and a hop. It then converts fixed millisecond durations into hop counts. For example, 44100 Hz
 * with an analysis rate of 8000 gives decimation 6, an analysis rate of 7350, a hop of 36 samples
 * and a hop_ms of about 4.9.
 */
#include "dsp/tracker_geometry.hpp"

#include <cmath>

#include "dsp/saturating_cast.hpp"

namespace dsp {
namespace {

constexpr float k_hop_ms = 5.0f;
constexpr float k_new_note_ms = 40.0f;
constexpr float k_octave_down_ms = 80.0f;
constexpr float k_octave_up_ms = 200.0f;
constexpr float k_quiet_limit_ms = 20.0f;
constexpr float k_played_window_ms = 100.0f;
constexpr float k_played_octave_window_ms = 300.0f;
constexpr float k_played_new_note_ms = 20.0f;
constexpr float k_played_close_note_ms = 30.0f;
constexpr float k_played_octave_ms = 15.0f;
constexpr float k_reattack_ms = 20.0f;

// How many hops make up `ms`, rounded half away from zero, at least `floor`.
uint32_t hops_for(float ms, float hop_ms, uint32_t floor) {
    // 40 ms over a 4.9 ms hop is 8.17 and rounds to 8 hops.
    const auto hops = saturating_cast<uint32_t>(std::round(ms / hop_ms));
    // The floor keeps each count usable when the hop is coarse, for example 15 ms over a 10 ms hop
    // still gives 2 hops.
    return hops > floor ? hops : floor;
}

}  // namespace

TrackerGeometry tracker_geometry(float sample_rate, const TrackerConfig& config) {
    TrackerGeometry g;
    // Rounded to the nearest whole factor. It is clamped to at least 1, so a sample rate below the
    // analysis rate is not decimated.
    const auto decimation = saturating_cast<uint64_t>(std::round(sample_rate / config.analysis_rate));
    g.decimation = decimation > 1 ? decimation : 1;
    // The rate actually achieved, which differs from the requested one whenever the ratio is not
    // whole.
    g.analysis_rate = sample_rate / static_cast<float>(g.decimation);
    // The lag of one period of the lowest tracked frequency, rounded up so that min_hz still fits.
    g.longest_lag = saturating_cast<uint64_t>(std::ceil(g.analysis_rate / config.min_hz));
    g.window_length = 2 * g.longest_lag + 3;
    g.difference_length = g.longest_lag + 4;
    g.lookahead = g.decimation * g.window_length;
    // Truncated, not rounded; hop_ms below is recomputed from this whole hop so that the durations
    // match it.
    const auto hop = saturating_cast<uint64_t>(g.analysis_rate * k_hop_ms * 0.001f);
    g.hop = hop > 1 ? hop : 1;
    g.hop_ms = static_cast<float>(g.hop) / g.analysis_rate * 1000.0f;
    g.new_note_hops = hops_for(k_new_note_ms, g.hop_ms, 2);
    g.octave_down_hops = hops_for(k_octave_down_ms, g.hop_ms, 2);
    g.octave_up_hops = hops_for(k_octave_up_ms, g.hop_ms, 2);
    g.quiet_limit_hops = hops_for(k_quiet_limit_ms, g.hop_ms, 1);
    g.played_window_hops = hops_for(k_played_window_ms, g.hop_ms, 1);
    g.played_octave_window_hops = hops_for(k_played_octave_window_ms, g.hop_ms, 1);
    g.played_new_note_hops = hops_for(k_played_new_note_ms, g.hop_ms, 2);
    g.played_close_note_hops = hops_for(k_played_close_note_ms, g.hop_ms, 2);
    g.played_octave_hops = hops_for(k_played_octave_ms, g.hop_ms, 2);
    g.reattack_hops = hops_for(k_reattack_ms, g.hop_ms, 1);
    return g;
}

}  // namespace dsp
