#pragma once
// Label files: the ground truth of a WAV file as text, one "kind,value" line
// per sample frame, after an optional "kind,value" header line. Kind 0: a note
// sounds, value = its MIDI note number; 1: nothing sounds (value ignored);
// 2: not scored (value ignored).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "offline/score_tracker.hpp"
#include "offline/test_signals.hpp"
#include "vorel/tools/outcome.hpp"

namespace score {

// file_name only names the file in a failure.
tools::Outcome<std::vector<offline::Label>> parse_labels(std::string_view text, std::string_view file_name);
std::string labels_csv(std::span<const offline::Label> labels);

// The followed note per sample: "voiced,note" lines after that header; voiced is 0 or 1.
std::string track_csv(const offline::FollowerTrack& track);

}  // namespace score
