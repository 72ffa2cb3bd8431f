/*
 * Lays out the macro knobs in one row of equal columns; the knobs shown depend on
 * frame.state.advanced. Each knob copies its parameter's field from frame.settings into a float,
 * lets ui::knob edit it and writes it back. It also notes the knob's rectangle under the
 * parameter's name, and sets the hint to its description while hovered or focused. Afterwards the
 * cursor returns to the row's origin, and a Dummy as tall as the tallest knob moves the layout
 * below the row.
 */
#include <algorithm>

#include "controls.hpp"
#include "ui/knob.hpp"
#include "ui/layout.hpp"
#include "ui/palette.hpp"
#include "vorel/core/parameters.hpp"

namespace vorel::editor {
namespace {

constexpr float k_big_knob = 80.0f;
constexpr float k_small_knob = 54.0f;
constexpr float k_column_gap = 10.0f;

// The editor's facts of a knob; caption, range, default and unit are its parameter's.
struct MacroKnob {
    core::ParamId param;
    float diameter;
    bool advanced_only;
    const char* description;
};

// The table's order is the left-to-right order; the three advanced_only knobs are hidden in MAIN,
// which leaves six of the nine.
const MacroKnob k_knobs[] = {
    {core::ParamId::tilt, k_big_knob, false,
     "Brighter or darker by harmonic number: dB per octave of harmonics, pivot on the fundamental."},
    {core::ParamId::odd_even, k_big_knob, false,
     "Positive: odd harmonics up, even down (square-like). Negative: the reverse."},
    {core::ParamId::between, k_big_knob, false,
     "Gain between the harmonics. Cut to clean noise and beating, lift for grit."},
    {core::ParamId::width, k_big_knob, false, "Bandwidth of every band as a share of the harmonic spacing."},
    {core::ParamId::harmonics, k_small_knob, true, "How many harmonics are shaped. Higher harmonics pass unchanged."},
    {core::ParamId::smooth, k_small_knob, true, "Retune time for slides and bends. New notes always retune at once."},
    {core::ParamId::gate, k_small_knob, true, "Input level that counts as a note. Raise it if tails retrigger."},
    {core::ParamId::mix, k_small_knob, false, "Blend with the delayed dry signal."},
    {core::ParamId::output, k_small_knob, false, "Output trim."},
};

// Whole-numbered parameters (Harmonics) turn in whole steps and show no decimals.
ui::KnobSpec knob_spec(const MacroKnob& k) {
    const core::ParamSpec& p = core::param_spec(k.param);
    const bool whole = !core::continuous(p);
    // Whole-numbered knobs show 0 decimals and others 1, after the name, range, default and unit
    // of the parameter.
    return {p.name, p.min, p.max, p.default_value, p.unit, k.diameter, ui::ACCENT, whole ? 0 : 1, whole};
}

// The knob edits its parameter's field in the frame's copy.
ui::KnobResponse macro_knob(EditorFrame& frame, const MacroKnob& k) {
    const core::SettingsField& field = core::param_spec(k.param).field;
    auto value = static_cast<float>(field.read(frame.settings));
    const ui::KnobResponse response = ui::knob(value, knob_spec(k));
    // The value is written back every frame, changed or not; write_back later finds the edits by
    // comparing this copy with the unedited values.
    field.write(frame.settings, value);
    return response;
}

}  // namespace

void macro_row(EditorFrame& frame) {
    const bool advanced = frame.state.advanced;
    const auto shown = [advanced](const MacroKnob& k) { return advanced || !k.advanced_only; };
    const int columns = static_cast<int>(std::count_if(std::begin(k_knobs), std::end(k_knobs), shown));

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    // In a 600 px width, six knobs give (600 - 50) / 6, about 91.7 px each, and nine give (600 -
    // 80) / 9, about 57.8 px each.
    const float column_width = (width - k_column_gap * static_cast<float>(columns - 1)) / static_cast<float>(columns);
    float bottom = origin.y;
    int column = 0;
    for (const MacroKnob& k : k_knobs) {
        if (!shown(k)) continue;
        // Every knob starts at the row's top edge; column counts only the knobs shown.
        ImGui::SetCursorScreenPos({origin.x + static_cast<float>(column++) * (column_width + k_column_gap), origin.y});
        ui::WidthLimit limit(column_width);
        const ui::KnobResponse response = macro_knob(frame, k);
        frame.items.note_last_item(core::param_spec(k.param).name);
        // The row's height is the lowest knob bottom, since the big and small knobs differ in
        // height.
        bottom = std::max(bottom, ImGui::GetItemRectMax().y);
        if (response.hovered || response.focused) frame.state.hint = k.description;
    }
    // Placing the cursor back at the origin and adding a Dummy of the full row lets the next
    // layout start below the tallest knob.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy({width, bottom - origin.y});
}

}  // namespace vorel::editor
