/*
 * Draws and edits the drawn harmonic gains inside one invisible button across the available width.
 * gain_canvas() places the button and lets handle_pointer change frame.settings.gains and
 * frame.state.stroke. It then paints the grid, one bar per column, the effective-gain line, the
 * numbers, the frequencies and the level bars, and sets the hover hint. Geometry maps between
 * screen positions and dB from the button's rectangle, with k_lowest_gain at the plot's bottom and
 * k_highest_gain at its top. The stroke keeps the last drawn column and value, so a fast drag
 * fills the columns it skipped.
 */
#include "gain_canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <imgui.h>

#include "level_bars.hpp"
#include "ui/fonts.hpp"
#include "ui/palette.hpp"
#include "ui/text.hpp"
#include "vorel/core/gain_law.hpp"

namespace vorel::editor {
namespace {

constexpr float k_range_db = core::k_highest_gain - core::k_lowest_gain;  // the plot spans the range of a drawn gain
constexpr float k_zero_snap_db = 0.4f;                                    // a drawn value this close to 0 dB becomes 0
// A Shift-drag across the full plot height moves a gain by 0.15 of k_range_db, where a plain drag
// would cover the whole range.
constexpr float k_fine_share = 0.15f;  // Shift-drag: of the plot's scale per plot height
constexpr int k_columns = static_cast<int>(core::k_harmonic_count);
constexpr float k_grid_db[] = {12.0f, 6.0f, 0.0f, -6.0f, -12.0f, -18.0f, -24.0f};

constexpr ui::TextStyle k_frequency_text = ui::regular(9.0f);
constexpr ui::TextStyle k_number_text = ui::regular(10.0f);
constexpr ui::TextStyle k_legend_text = ui::regular(11.0f);
constexpr float k_kilo = 1000.0f;

// The plot's edges and the derived positions, from the canvas rectangle.
struct Geometry {
    float x0, y0, x1, y1;
    float left, right, top, bottom, column_width;

    // The plot leaves 34 px on the left for the dB labels. Its bottom stops 90 px above the canvas
    // edge, which leaves the number row, the legend line and the level strip below it.
    Geometry(ImVec2 min, ImVec2 max)
        : x0(min.x),
          y0(min.y),
          x1(max.x),
          y1(max.y),
          left(x0 + 34.0f),
          right(x1 - 10.0f),
          top(y0 + 12.0f),
          bottom(y1 - 64.0f - 18.0f - 8.0f),
          column_width((right - left) / static_cast<float>(k_columns)) {}

    float column_left(int i) const { return left + static_cast<float>(i) * column_width; }
    // A bar fills the middle 64% of its column, from 0.18 to 0.82 of the column width.
    float span_left(int i) const { return column_left(i) + 0.18f * column_width; }
    float span_right(int i) const { return column_left(i) + 0.82f * column_width; }
    float centre(int i) const { return column_left(i) + 0.5f * column_width; }
    // Values outside the range are clamped, so they draw at the plot's edge and never outside it.
    float y_of(float db) const {
        return bottom - std::clamp((db - core::k_lowest_gain) / k_range_db, 0.0f, 1.0f) * (bottom - top);
    }
    // Bars grow from a line two thirds up the plot, fixed in pixels and not computed through y_of.
    float zero_y() const { return bottom - (2.0f / 3.0f) * (bottom - top); }
    float strip_base() const { return y1 - 6.0f; }

    // The column under x, limited to 0..31; not a number gives 0.
    int column_at(float x) const {
        // With left 34 and column_width 20, x = 75 gives floor(41 / 20) = 2; an x left of the plot
        // gives a negative c and lands in column 0.
        const float c = std::floor((x - left) / column_width);
        if (!(c >= 0.0f)) return 0;
        return c > static_cast<float>(k_columns - 1) ? k_columns - 1 : static_cast<int>(c);
    }
};

bool double_clicked_now() {
    const ImGuiIO& io = ImGui::GetIO();
    // A double click is recognised on the release of its second click, the same frame in which
    // InvisibleButton reports the click.
    return io.MouseReleased[ImGuiMouseButton_Left] && io.MouseClickedLastCount[ImGuiMouseButton_Left] >= 2;
}

void edit_fine(core::Gains& gains, int c, const Geometry& g) {
    const float dy = ImGui::GetIO().MouseDelta.y;
    // A downward pointer move lowers the gain. In a 200 px plot a 10 px move is 5% of the range on
    // a plain drag and 0.75% with Shift; the result is clamped to the gain range.
    gains[c] = std::clamp(gains[c] + (dy * (-k_range_db) / (g.bottom - g.top)) * k_fine_share, core::k_lowest_gain,
                          core::k_highest_gain);
}

// Draws the value under the pointer into column c and, when the pointer
// skipped columns since the previous frame, a straight line across them.
void edit_drawing(core::Gains& gains, std::optional<Stroke>& stroke, int c, float pointer_y, const Geometry& g) {
    // This is the inverse of y_of, though unclamped until two lines below, so a pointer outside
    // the plot draws the nearest limit.
    float v = (g.bottom - pointer_y) / (g.bottom - g.top) * k_range_db + core::k_lowest_gain;
    if (std::fabs(v) < k_zero_snap_db) v = 0.0f;
    v = std::fmin(core::k_highest_gain, std::fmax(core::k_lowest_gain, v));

    // a and t are the previous frame's column and value; without a stroke both equal this frame's,
    // so only column c is set.
    const int a = stroke ? static_cast<int>(stroke->harmonic_index) : c;
    const float t = stroke ? stroke->gain : v;
    if (a == c) {
        gains[c] = v;
    } else {
        // From column 3 at -6 dB to column 6 at 0 dB, f runs 0, 1/3, 2/3, 1, which gives -6, -4,
        // -2 and 0 dB; the start column is rewritten with its own value.
        for (int j = std::min(a, c); j <= std::max(a, c) && j < k_columns; ++j) {
            const float f = std::clamp(static_cast<float>(j - a) / static_cast<float>(c - a), 0.0f, 1.0f);
            gains[j] = t + f * (v - t);
        }
    }
    stroke = Stroke{static_cast<unsigned>(c), v};
}

void handle_pointer(EditorFrame& frame, const Geometry& g, bool clicked) {
    const bool dragged = ImGui::IsItemActive();
    const bool drag_started = ImGui::IsItemActivated();
    // Edits happen only while the button is held, in the frame it activates, or on a click, and
    // only with a valid pointer position.
    if ((dragged || drag_started || clicked) && ImGui::IsMousePosValid()) {
        const ImVec2 pointer = ImGui::GetIO().MousePos;
        const int c = g.column_at(pointer.x);
        // The reset also drops the stroke, so the next drag does not draw a line from the old
        // point.
        if (clicked && double_clicked_now()) {
            frame.settings.gains[c] = 0.0f;
            frame.state.stroke.reset();
        } else if (ImGui::GetIO().KeyShift) {
            edit_fine(frame.settings.gains, c, g);
        } else {
            edit_drawing(frame.settings.gains, frame.state.stroke, c, pointer.y, g);
        }
    }
    // Once the button is released the stroke ends, and a new drag starts without interpolating.
    if (!dragged) frame.state.stroke.reset();
}

std::optional<int> hovered_column(const Geometry& g) {
    if (!ImGui::IsItemHovered() || !ImGui::IsMousePosValid()) return std::nullopt;
    return g.column_at(ImGui::GetIO().MousePos.x);
}

// Whole hertz below 1 kHz, else thousands with one decimal and a k.
std::string frequency_label(float hz) {
    char text[32];
    // 440 Hz gives "440" and 1760 Hz gives "1.8k".
    if (hz < k_kilo) {
        std::snprintf(text, sizeof text, "%.0f", hz);
    } else {
        std::snprintf(text, sizeof text, "%.1fk", hz / k_kilo);
    }
    return text;
}

// n & (n - 1) clears the lowest set bit, so the result is zero only for powers of two: 1, 2, 4, 8,
// 16 and so on.
bool power_of_two(unsigned n) { return n != 0 && (n & (n - 1)) == 0; }

void paint_grid(ImDrawList& painter, const Geometry& g) {
    for (float db : k_grid_db) {
        const float y = g.y_of(db);
        const bool zero = db == 0.0f;
        painter.AddLine({g.left, y}, {g.right, y}, zero ? ui::LINE : ui::GRID, 1.0f);
        char text[8];
        // 0 dB is labelled "0"; every other line gets its sign, as "+6" or "-12".
        std::snprintf(text, sizeof text, zero ? "0" : "%+.0f", db);
        ui::paint_text(painter, {g.x0 + 6.0f, y}, {ui::Align::Start, ui::Align::Centre}, text, k_number_text,
                       zero ? ui::MUTED : ui::FAINT);
    }
}

void paint_drawn_bar(ImDrawList& painter, const Geometry& g, int i, float gain, bool shaped, bool highlighted) {
    const float y = g.y_of(gain);
    const float z = g.zero_y();
    const float top = std::fmin(z, y);
    const float bottom = std::fmax(z, y);
    // A bar thinner than one pixel is drawn as a 2 px line on the zero line, so a gain at the zero
    // line still shows.
    if (bottom - top >= 1.0f) {
        const ImU32 colour = !shaped ? ui::BAR_OFF : highlighted ? ui::ACCENT_HOT : ui::ACCENT;
        painter.AddRectFilled({g.span_left(i), top}, {g.span_right(i), bottom}, colour, 1.0f);
    } else {
        painter.AddLine({g.span_left(i), z}, {g.span_right(i), z}, shaped ? ui::FAINT : ui::GRID, 2.0f);
    }
}

void paint_column(ImDrawList& painter, const Geometry& g, const EditorFrame& frame, int i, bool highlighted,
                  ImVector<ImVec2>& effective_line) {
    const core::Settings& s = frame.settings;
    const core::EngineSnapshot& readout = frame.state.readout;
    const unsigned n = static_cast<unsigned>(i) + 1;
    // Columns at or above s.harmonics are unshaped: grey bars, faint numbers, dim level bars and
    // no point on the effective line.
    const bool shaped = static_cast<unsigned>(i) < s.harmonics;

    paint_drawn_bar(painter, g, i, s.gains[i], shaped, highlighted);
    if (shaped) effective_line.push_back({g.centre(i), g.y_of(core::effective_gain(s, n))});

    const ImU32 number_colour = highlighted ? ui::INK : shaped ? ui::MUTED : ui::FAINT;
    ui::paint_text(painter, {g.centre(i), g.bottom + 4.0f}, {ui::Align::Centre, ui::Align::Start}, std::to_string(n),
                   k_number_text, number_colour);

    // Frequencies appear only when the readout has a positive fundamental, and only over harmonics
    // 1, 2, 4, 8, 16 and 32.
    if (readout.frequency > 0.0f && power_of_two(n)) {
        ui::paint_text(painter, {g.centre(i), g.bottom - 2.0f}, {ui::Align::Centre, ui::Align::End},
                       frequency_label(static_cast<float>(n) * readout.frequency), k_frequency_text, ui::FAINT);
    }

    const LevelColumn column{g.span_left(i), g.column_width, g.strip_base(), shaped ? 0.9f : 0.4f};
    paint_level_bars(painter, column, readout.level_in[i], readout.level_out[i]);
}

void paint(ImDrawList& painter, const Geometry& g, const EditorFrame& frame, std::optional<int> hovered) {
    painter.AddRectFilled({g.x0, g.y0}, {g.x1, g.y1}, ui::WELL, 2.0f);
    paint_grid(painter, g);

    ImVector<ImVec2> effective_line;
    for (int i = 0; i < k_columns; ++i) paint_column(painter, g, frame, i, hovered == i, effective_line);
    // A polyline needs at least two points; with one shaped harmonic no effective line is drawn.
    if (effective_line.Size >= 2) {
        painter.AddPolyline(effective_line.Data, effective_line.Size, ui::EFFECTIVE, 0, 1.5f);
    }

    painter.AddLine({g.left, g.bottom + 20.0f}, {g.right, g.bottom + 20.0f}, ui::GRID, 1.0f);
    const ui::Anchor top_right{ui::Align::End, ui::Align::Start};
    ui::paint_text(painter, {g.right - 4.0f, g.top + 2.0f}, top_right, "GAIN \u00B7 EFFECTIVE", k_legend_text,
                   ui::MUTED);
    ui::paint_text(painter, {g.right - 4.0f, g.bottom + 24.0f}, top_right, "LEVEL IN \u00B7 OUT", k_legend_text,
                   ui::MUTED);
    painter.AddRect({g.x0, g.y0}, {g.x1, g.y1}, ui::LINE, 2.0f, 0, 1.0f);
}

std::string hover_hint(const core::Settings& s, const core::EngineSnapshot& readout, int h) {
    const unsigned n = static_cast<unsigned>(h) + 1;
    char at[32] = "";
    if (readout.frequency > 0.0f) {
        std::snprintf(at, sizeof at, " at %.0f Hz", static_cast<float>(n) * readout.frequency);
    }
    char text[192];
    std::snprintf(text, sizeof text,
                  "Harmonic %u%s: drawn %+.1f dB, effective %+.1f dB. "
                  "Drag to draw, Shift-drag fine, double-click resets.",
                  n, at, s.gains[h], core::effective_gain(s, n));
    return text;
}

}  // namespace

void gain_canvas(EditorFrame& frame, float height) {
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 size{ImGui::GetContentRegionAvail().x, height};
    // InvisibleButton returns true on the release of a click inside it; the pointer handling below
    // also runs when the canvas is not visible.
    const bool clicked = ImGui::InvisibleButton("canvas", size);
    frame.items.note_last_item("canvas");
    const Geometry g(min, {min.x + size.x, min.y + size.y});

    handle_pointer(frame, g, clicked);
    const std::optional<int> hovered = hovered_column(g);
    if (ImGui::IsItemVisible()) paint(*ImGui::GetWindowDrawList(), g, frame, hovered);
    // The hint is set after painting and replaces any hint set earlier in the frame.
    if (hovered) frame.state.hint = hover_hint(frame.settings, frame.state.readout, *hovered);
}

}  // namespace vorel::editor
