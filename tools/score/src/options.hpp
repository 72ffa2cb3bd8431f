#pragma once
// The command line of vorel-score.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dsp/follower_settings.hpp"
#include "vorel/tools/outcome.hpp"

namespace score {

inline constexpr uint32_t k_default_rate = 48000;

struct Options {
    bool help = false;
    std::vector<std::string> signals;  // built-in signals to score; empty: all of them
    std::optional<std::string> wav;
    std::optional<std::string> labels;
    std::optional<uint32_t> rate;  // default: 48000, or the WAV file's own rate
    dsp::FollowerSettings follower;
    std::optional<std::string> wav_dir;    // --write-wavs
    std::optional<std::string> track_dir;  // --tracks
    std::optional<std::string> json;
    std::optional<std::string> csv;
};

// args excludes the program name.
tools::Outcome<Options> parse_options(std::span<const std::string_view> args);

std::string usage_text();

// The plug-in's range of sample rates.
bool supported_rate(uint32_t rate);

const char* source_name(dsp::Source source);
const char* scale_name(dsp::Scale scale);

}  // namespace score
