/*
 * Paints a column's input and output level bars rising from the strip base. Each bar's height is
 * the level's share of a 72 dB range times k_level_strip_height.
 */
#include "level_bars.hpp"

#include <algorithm>

#include "ui/palette.hpp"

namespace vorel::editor {
namespace {

constexpr float k_level_range_db = 72.0f;
constexpr float k_bar_width = 0.3f;       // of the column width
constexpr float k_output_offset = 0.34f;  // of the column width, from the span's left

void paint_bar(ImDrawList& painter, const LevelColumn& column, float left, float level_db, ImU32 colour) {
    const float fill = level_fill(level_db);
    // Skips zero and NaN; -36 dB fills half the strip, which is 31 px.
    if (!(fill > 0.0f)) return;
    const ImVec2 min{left, column.strip_base - fill * k_level_strip_height};
    const ImVec2 max{left + k_bar_width * column.column_width, column.strip_base};
    painter.AddRectFilled(min, max, ui::with_opacity(colour, column.opacity));
}

}  // namespace

// -72 dB gives 0 and 0 dB gives 1; a level above 0 dB is clamped to the full strip.
float level_fill(float level_db) { return std::clamp((level_db + k_level_range_db) / k_level_range_db, 0.0f, 1.0f); }

void paint_level_bars(ImDrawList& painter, const LevelColumn& column, float input_db, float output_db) {
    paint_bar(painter, column, column.span_left, input_db, ui::METER_IN);
    // Both bars are 0.3 column widths wide and the output bar starts 0.34 to the right, so a small
    // gap separates them.
    paint_bar(painter, column, column.span_left + k_output_offset * column.column_width, output_db, ui::ACCENT);
}

}  // namespace vorel::editor
