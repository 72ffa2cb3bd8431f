/*
 * Turns scored rows into three forms: a column-aligned table for the terminal, CSV, and JSON that
 * also records the rate and follower settings used. The table shows the two rates as percentages,
 * while CSV and JSON keep them as fractions. CSV and JSON write floats through their shortest
 * text, so the numbers read the same in both files.
 */
#include "score_report.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "options.hpp"
#include "vorel/tools/number_text.hpp"

namespace score {
namespace {

// The column order must match the order of values written for each row in score_csv.
constexpr const char* k_csv_header = "signal,duration_s,extra_changes_per_s,changes_per_s,error_rate,miss_rate";

// snprintf into a 256-byte buffer: anything longer than 255 characters is cut off.
template <class... Args>
std::string formatted(const char* format, Args... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// A float as the double with the same shortest text, so that 0.1f is written
// as 0.1 and not as its exact binary expansion.
double json_number(float value) { return std::stod(tools::shortest_text(value)); }

// CSV field: quoted when it holds a comma, a quote or a line break.
std::string csv_field(const std::string& text) {
    // Quotes only when needed and doubles inner quotes: say "hi", x becomes "say ""hi"", x".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

std::string score_table(std::span<const ScoreRow> rows) {
    // The name column is at least 6 wide, the width of the "signal" header, and grows to the
    // longest name.
    int name_width = 6;
    for (const ScoreRow& row : rows) name_width = std::max(name_width, static_cast<int>(row.signal.size()));
    // Header widths match the row formats: "%8.3f s" takes 10 characters, the same as %10s, and
    // "%6.2f %%" takes 8, the same as %8s.
    std::string text = formatted("%-*s  %10s  %9s  %9s  %8s  %8s\n", name_width, "signal", "duration", "extra/s",
                                 "changes/s", "errors", "misses");
    for (const ScoreRow& row : rows) {
        const offline::TrackerScore& s = row.score;
        text += formatted("%-*s  %8.3f s  %9.2f  %9.2f  %6.2f %%  %6.2f %%\n", name_width, row.signal.c_str(),
                          double(s.duration_s), double(s.extra_changes_per_s), double(s.changes_per_s),
                          100.0 * s.error_rate, 100.0 * s.miss_rate);
    }
    return text;
}

std::string score_csv(std::span<const ScoreRow> rows) {
    std::string text = k_csv_header;
    text += '\n';
    for (const ScoreRow& row : rows) {
        const offline::TrackerScore& s = row.score;
        text += csv_field(row.signal);
        // Same order as k_csv_header.
        for (float value : {s.duration_s, s.extra_changes_per_s, s.changes_per_s, s.error_rate, s.miss_rate}) {
            text += ',';
            text += tools::shortest_text(value);
        }
        text += '\n';
    }
    return text;
}

// ordered_json keeps keys in insertion order, so the output follows the order written here.
// Settings use the same words as the command line.
std::string score_json(std::span<const ScoreRow> rows, const ScoreSetup& setup) {
    const dsp::FollowerSettings& f = setup.follower;
    nlohmann::ordered_json document = {
        {"sample_rate", setup.sample_rate},
        {"settings",
         {{"gate_db", json_number(f.gate_db)},
          {"source", source_name(f.source)},
          {"scale", scale_name(f.scale)},
          {"root", f.note},
          {"bends", f.bends},
          {"played", f.played},
          {"glide", f.glide}}},
        {"scores", nlohmann::ordered_json::array()},
    };
    for (const ScoreRow& row : rows) {
        const offline::TrackerScore& s = row.score;
        document["scores"].push_back({{"signal", row.signal},
                                      {"duration_s", json_number(s.duration_s)},
                                      {"extra_changes_per_s", json_number(s.extra_changes_per_s)},
                                      {"changes_per_s", json_number(s.changes_per_s)},
                                      {"error_rate", json_number(s.error_rate)},
                                      {"miss_rate", json_number(s.miss_rate)}});
    }
    // Indented by 2 spaces and not forced to ASCII. Invalid UTF-8 in a name is replaced rather
    // than throwing, and a final newline is added.
    return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace score
