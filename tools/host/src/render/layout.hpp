#pragma once
// Choosing the plug-in's audio layout (audio-ports configuration) and fitting
// the file's channels to it.
#include <cstdint>
#include <string>
#include <vector>

#include "session/plugin.hpp"
#include "vorel/tools/outcome.hpp"

namespace host {

enum class LayoutChoice { MatchFile, Mono, Stereo };

struct Layout {
    std::string name;  // the configuration's name, or "default" without configurations
    uint32_t input_channels = 0;
    uint32_t output_channels = 0;
};

// Selects the configuration whose main input has the wanted channel count
// (the file's own count for MatchFile, falling back to the plug-in's default).
tools::Outcome<Layout> select_layout(const Plugin& plugin, LayoutChoice choice, uint32_t file_channels);

// Interleaved frames of `from` channels made into `to` channels: a mono file
// feeds both sides of a stereo layout, a stereo file goes into mono as the mean.
std::vector<float> fit_channels(const std::vector<float>& samples, uint32_t from, uint32_t to);

// The main port's channel count on either side (0 without audio ports).
uint32_t main_port_channels(const Plugin& plugin, bool is_input);

}  // namespace host
