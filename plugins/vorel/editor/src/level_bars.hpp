#pragma once
// The per-harmonic level bars in the strip below the gain canvas: input on the
// left of the column's bar span, output on the right.
#include <imgui.h>

namespace vorel::editor {

inline constexpr float k_level_strip_height = 62.0f;

struct LevelColumn {
    float span_left;  // left edge of the column's bar span
    float column_width;
    float strip_base;  // y of the strip's bottom
    float opacity;     // 0.9 for shaped harmonics, 0.4 for the others
};

// The share of the strip a level fills: -72 dB and below nothing, 0 dB all.
float level_fill(float level_db);

void paint_level_bars(ImDrawList& painter, const LevelColumn& column, float input_db, float output_db);

}  // namespace vorel::editor
