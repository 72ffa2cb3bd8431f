/*
 * Draws a bar on stderr only when the audio lasts more than five seconds and stderr is a terminal;
 * at 48000 Hz that means more than 240000 frames.
 */
#include "render/progress.hpp"

#include <cstdio>
#include <string>

#include "vorel/tools/console.hpp"

namespace host {
namespace {

// Shorter renders finish before a bar would be worth reading.
constexpr double k_min_seconds_of_audio = 5.0;
constexpr int k_bar_width = 40;

}  // namespace

Progress::Progress(uint64_t total_frames, double sample_rate)
    : total_(total_frames),
      enabled_(static_cast<double>(total_frames) > k_min_seconds_of_audio * sample_rate &&
               tools::stderr_is_terminal()) {}

void Progress::show(uint64_t frames_done) {
    if (!enabled_ || total_ == 0) return;
    const int percent = static_cast<int>(frames_done * 100 / total_);
    // The bar is redrawn only when the whole percentage changes. At 50 percent it shows 20 '#'
    // followed by 20 '-'.
    if (percent == last_percent_) return;
    last_percent_ = percent;
    const int filled = percent * k_bar_width / 100;
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(k_bar_width - filled), '-');
    std::fprintf(stderr, "\rrendering [%s] %3d%%", bar.c_str(), percent);
    std::fflush(stderr);
}

void Progress::finish() {
    if (!enabled_ || last_percent_ < 0) return;
    // Sixty spaces cover the drawn line. Resetting last_percent_ makes later calls, including the
    // destructor's, do nothing.
    std::fprintf(stderr, "\r%*s\r", k_bar_width + 20, "");
    std::fflush(stderr);
    last_percent_ = -1;
}

}  // namespace host
