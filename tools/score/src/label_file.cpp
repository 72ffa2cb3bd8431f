/*
 * Converts label text to labels and back, and writes follower tracks as CSV. parse_labels splits
 * text with next_line, skips the header only on the first line, and parses each other line with
 * parse_label, stopping at the first bad line and reporting its number. labels_csv writes the
 * header and one "kind,value" line per label, so its output parses back with parse_labels.
 */
#include "label_file.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "vorel/tools/number_text.hpp"

namespace score {
namespace {

constexpr std::string_view k_label_header = "kind,value";
constexpr std::string_view k_track_header = "voiced,note";

// The next line without its line break ("\n" or "\r\n"); advances text past it.
std::string_view next_line(std::string_view& text) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a newline the whole rest is the line; a final newline leaves text empty, so no empty
    // last line is parsed.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Removing the carriage return lets "a\r\nb" yield "a" and then "b".
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::optional<offline::Label> parse_label(std::string_view line) {
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::optional<uint32_t> kind = tools::parse_exact<uint32_t>(line.substr(0, comma));
    const std::optional<float> value = tools::parse_exact<float>(line.substr(comma + 1));
    // Kinds above Unscored are rejected; only note values must be finite, silence and unscored
    // values are not checked.
    if (!kind || !value || *kind > static_cast<uint32_t>(offline::LabelKind::Unscored)) return std::nullopt;
    if (*kind == static_cast<uint32_t>(offline::LabelKind::Note) && !std::isfinite(*value)) return std::nullopt;
    return offline::Label{*kind, *value};
}

}  // namespace

tools::Outcome<std::vector<offline::Label>> parse_labels(std::string_view text, std::string_view file_name) {
    std::vector<offline::Label> labels;
    std::size_t line_number = 0;
    while (!text.empty()) {
        const std::string_view line = next_line(text);
        ++line_number;
        if (line_number == 1 && line == k_label_header) continue;
        const std::optional<offline::Label> label = parse_label(line);
        if (!label) {
            return tools::fail(std::string(file_name) + " line " + std::to_string(line_number) +
                               ": expected kind,value with kind 0 (note), 1 (silence) or 2 (not scored)");
        }
        labels.push_back(*label);
    }
    return labels;
}

std::string labels_csv(std::span<const offline::Label> labels) {
    std::string text(k_label_header);
    text += '\n';
    for (const offline::Label& label : labels) {
        text += std::to_string(label.kind);
        text += ',';
        text += tools::shortest_text(label.value);
        text += '\n';
    }
    return text;
}

std::string track_csv(const offline::FollowerTrack& track) {
    std::string text(k_track_header);
    text += '\n';
    for (const offline::TrackPoint& point : track.points) {
        text += point.voiced ? "1," : "0,";
        text += tools::shortest_text(point.note);
        text += '\n';
    }
    return text;
}

}  // namespace score
