#pragma once
// The tracker's fixed sizes for one sample rate: decimation, analysis window,
// hop, lookahead and the hop counts the note follower waits for.
#include <cstdint>

namespace dsp {

struct TrackerConfig {
    float min_hz = 30.0f;           // lowest detectable fundamental: sets the window
    float max_hz = 500.0f;          // highest detectable fundamental: sets the shortest lag
    float lowpass_hz = 1000.0f;     // anti-alias cutoff before decimation
    float analysis_rate = 6000.0f;  // the analysis signal's rate is brought near this
};

struct TrackerGeometry {
    uint64_t decimation = 1;         // D input samples per analysis sample
    float analysis_rate = 0.0f;      // a = sample rate / D
    uint64_t longest_lag = 0;        // T, one period of min_hz in analysis samples
    uint64_t window_length = 0;      // N = 2T + 3 analysis samples
    uint64_t difference_length = 0;  // T + 4
    uint64_t lookahead = 0;          // L = D * N input samples, one analysis window
    uint64_t hop = 1;                // H analysis samples, about 5 ms
    float hop_ms = 0.0f;
    uint32_t new_note_hops = 2;     // about 40 ms
    uint32_t octave_down_hops = 2;  // about 80 ms
    uint32_t octave_up_hops = 2;    // about 200 ms
    uint32_t quiet_limit_hops = 1;  // about 20 ms
    // The played-bass rules: how long the quick window after a note start or a
    // re-attack lasts, and the longer one for an octave up, the hops a new
    // note, a new note close to the followed one and an octave need within
    // them, and the span over which a level rise counts as a re-attack.
    uint32_t played_window_hops = 1;         // about 100 ms
    uint32_t played_octave_window_hops = 1;  // about 300 ms
    uint32_t played_new_note_hops = 2;       // about 20 ms
    uint32_t played_close_note_hops = 2;     // about 30 ms
    uint32_t played_octave_hops = 2;         // about 15 ms
    uint32_t reattack_hops = 1;              // about 20 ms
};

TrackerGeometry tracker_geometry(float sample_rate, const TrackerConfig& config);

}  // namespace dsp
