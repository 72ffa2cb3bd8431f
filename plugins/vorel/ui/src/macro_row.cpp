/*
 * Draws the macro knobs in one row of equal columns, skipping the advanced-only ones unless the
 * editor is in advanced mode. Each knob edits its float Settings field in place, except Harmonics,
 * which edits the frame's float knob position and then writes the rounded count into the settings.
 * Knobs are placed at absolute positions, and a dummy item afterwards reserves the height of the
 * tallest one. Hovering or focusing a knob puts its description into the hint.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "controls.hpp"
#include "ui/knob.hpp"
#include "ui/layout.hpp"
#include "ui/palette.hpp"

namespace vorel {
namespace {

constexpr float k_big_knob = 80.0f;
constexpr float k_small_knob = 54.0f;
constexpr float k_column_gap = 10.0f;

// One table entry; the table's order is the left-to-right column order.
struct MacroKnob {
    ui::KnobSpec spec;
    float Settings::*field;  // null for Harmonics, an integer
    bool advanced_only;
    const char* description;
};

ui::KnobSpec spec(const char* caption, float min, float max, float default_value, const char* unit,
                  float diameter, int decimals = 1) {
    return {caption, min, max, default_value, unit, diameter, ui::ACCENT, decimals};
}

// With advanced off, Harmonics, Smooth and Gate are skipped and the other six knobs share the row.
const MacroKnob k_knobs[] = {
    {spec("Tilt", -12.0f, 12.0f, 0.0f, " dB/oct", k_big_knob), &Settings::tilt, false,
     "Brighter or darker by harmonic number: dB per octave of harmonics, pivot on the fundamental."},
    {spec("Odd/Even", -12.0f, 12.0f, 0.0f, " dB", k_big_knob), &Settings::odd_even, false,
     "Positive: odd harmonics up, even down (square-like). Negative: the reverse."},
    {spec("Between", -24.0f, 12.0f, 0.0f, " dB", k_big_knob), &Settings::between, false,
     "Gain between the harmonics. Cut to clean noise and beating, lift for grit."},
    {spec("Width", 5.0f, 50.0f, 20.0f, " %", k_big_knob), &Settings::width, false,
     "Bandwidth of every band as a share of the harmonic spacing."},
    {spec("Harmonics", 8.0f, 32.0f, 24.0f, "", k_small_knob, 0), nullptr, true,
     "How many harmonics are shaped. Higher harmonics pass unchanged."},
    {spec("Smooth", 0.0f, 100.0f, 10.0f, " ms", k_small_knob), &Settings::smooth, true,
     "Retune time for slides and bends. New notes always retune at once."},
    {spec("Gate", -60.0f, -20.0f, -42.0f, " dB", k_small_knob), &Settings::gate, true,
     "Input level that counts as a note. Raise it if tails retrigger."},
    {spec("Mix", 0.0f, 100.0f, 100.0f, " %", k_small_knob), &Settings::mix, false,
     "Blend with the delayed dry signal."},
    {spec("Output", -12.0f, 12.0f, 0.0f, " dB", k_small_knob), &Settings::output, false,
     "Output trim."},
};

// Halves away from zero; negative and not-a-number results give 0.
uint32_t to_harmonic_count(float value) {
    // std::round sends halves away from zero, e.g. 23.5 gives 24 and -2.5 gives -3.
    const float rounded = std::round(value);
    // Written as a negated comparison so that a NaN, which compares false, also returns 0; -3
    // returns 0 too.
    if (!(rounded > 0.0f)) return 0;
    // 4294967295 is not exactly representable as a float and becomes 4294967296, so every value
    // from there up saturates instead of overflowing the cast.
    if (rounded >= 4294967295.0f) return UINT32_MAX;
    return static_cast<uint32_t>(rounded);
}

ui::KnobResponse macro_knob(Frame& frame, const MacroKnob& k) {
    // Continuous knobs write straight into their Settings field.
    if (k.field) return ui::knob(frame.settings.*k.field, k.spec);
    const ui::KnobResponse response = ui::knob(frame.harmonics_knob, k.spec);
    // The count is rewritten in every frame, whether or not the knob moved, e.g. a position of
    // 23.6 gives 24 harmonics.
    frame.settings.harmonics = to_harmonic_count(frame.harmonics_knob);
    return response;
}

}  // namespace

void macro_row(Frame& frame) {
    const bool advanced = frame.state.advanced;
    const auto shown = [advanced](const MacroKnob& k) { return advanced || !k.advanced_only; };
    const int columns = static_cast<int>(std::count_if(std::begin(k_knobs), std::end(k_knobs), shown));

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    // The width left after the gaps is split evenly, e.g. 960 wide with six columns gives (960 -
    // 50) / 6, about 151.7 per column.
    const float column_width = (width - k_column_gap * static_cast<float>(columns - 1)) / static_cast<float>(columns);
    float bottom = origin.y;
    int column = 0;
    for (const MacroKnob& k : k_knobs) {
        if (!shown(k)) continue;
        // column++ advances only for knobs that are shown, so hidden knobs leave no gap; every
        // knob starts at the row's top edge.
        ImGui::SetCursorScreenPos({origin.x + static_cast<float>(column++) * (column_width + k_column_gap), origin.y});
        ui::WidthLimit limit(column_width);
        const ui::KnobResponse response = macro_knob(frame, k);
        frame.items.note_last_item(k.spec.caption);
        // bottom tracks the lowest item drawn so far, which sizes the row to its tallest knob.
        bottom = std::max(bottom, ImGui::GetItemRectMax().y);
        // A later knob overwrites an earlier one's hint; nothing here clears the hint.
        if (response.hovered || response.focused) frame.state.hint = k.description;
    }
    // The cursor returns to the origin, and the dummy's size makes the row take the full width and
    // the tallest knob's height, so content drawn after the row lands below it.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy({width, bottom - origin.y});
}

}  // namespace vorel
