#pragma once
// The score table as text for the terminal, as CSV and as JSON.
#include <cstdint>
#include <span>
#include <string>

#include "dsp/follower_settings.hpp"
#include "offline/score_tracker.hpp"

namespace score {

struct ScoreRow {
    std::string signal;
    offline::TrackerScore score;
};

// What every row was scored with.
struct ScoreSetup {
    uint32_t sample_rate = 0;
    dsp::FollowerSettings follower;
};

std::string score_table(std::span<const ScoreRow> rows);
std::string score_csv(std::span<const ScoreRow> rows);
std::string score_json(std::span<const ScoreRow> rows, const ScoreSetup& setup);

}  // namespace score
