/*
 * Sends the editor's edits to the host by comparing the before and after Settings. For each
 * changed parameter it calls the setter with begin, value and end. The drawn gains go straight
 * into the gains lock. A continuous parameter keeps its gesture open while a pointer is down, so a
 * whole drag is one gesture. Stepped parameters and switches are set in a single gesture. Shaping
 * parameters are written first, then Pitch.
 */
#include "vorel/editor/write_back.hpp"

#include <cmath>

namespace vorel::editor {
namespace {

bool gains_changed(const core::Gains& before, const core::Gains& after) {
    for (std::size_t k = 0; k < before.size(); ++k) {
        if (value_changed(before[k], after[k])) return true;
    }
    return false;
}

void write_continuous(std::size_t row, const core::Settings& before, const core::Settings& after, bool pointer_down,
                      OpenGestures& open_gestures, link::VorelParams& params, framework::ParamSetter& setter) {
    const core::SettingsField& field = core::k_params[row].field;
    framework::Param& param = params.at(row);
    // One open flag per continuous parameter, which lasts across frames in open_gestures.
    bool& open = open_gestures[core::continuous_index(row)];
    const auto value = static_cast<float>(field.read(after));
    if (value_changed(static_cast<float>(field.read(before)), value)) {
        // Begins only once per gesture, and later changes in the same drag only set the value.
        if (!open) setter.begin_set(param);
        open = true;
        setter.set_normalized(param, params.normalize(row, value));
    }
    // This also runs on frames without a change, so releasing the mouse over a still slider ends
    // its gesture.
    if (!pointer_down && open) {
        setter.end_set(param);
        open = false;
    }
}

// Stepped parameters and switches: begin, value and end at once.
void write_stepped(std::size_t row, const core::Settings& before, const core::Settings& after,
                   link::VorelParams& params, framework::ParamSetter& setter) {
    const core::SettingsField& field = core::k_params[row].field;
    const double value = field.read(after);
    if (field.read(before) == value) return;
    framework::Param& param = params.at(row);
    setter.begin_set(param);
    setter.set_normalized(param, params.normalize(row, value));
    setter.end_set(param);
}

}  // namespace

// A NaN on either side counts as a change.
bool value_changed(float before, float after) { return before != after || std::isnan(before) || std::isnan(after); }

void write_back(const core::Settings& before, const core::Settings& after, bool pointer_down,
                OpenGestures& open_gestures, link::VorelParams& params, framework::ParamSetter& setter) {
    // Writes only when some gain differs, and write waits for readers and writers to leave.
    if (gains_changed(before.gains, after.gains)) params.gains_lock.write(after.gains);
    // Rows outside these two groups are never written here.
    for (const core::ParamGroup group : {core::ParamGroup::Shaping, core::ParamGroup::Pitch}) {
        for (std::size_t row = 0; row < core::k_param_count; ++row) {
            if (core::k_params[row].group != group) continue;
            if (core::continuous(core::k_params[row])) {
                write_continuous(row, before, after, pointer_down, open_gestures, params, setter);
            } else {
                write_stepped(row, before, after, params, setter);
            }
        }
    }
}

}  // namespace vorel::editor
