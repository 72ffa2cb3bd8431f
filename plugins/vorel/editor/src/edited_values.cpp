/*
 * Keeps the continuous values this editor set, so later frames show them in place of what the
 * parameters read back. keep() runs on a frame's unedited and edited values. For each continuous
 * value that changed, it stores the value with the parameter's unmodulated normalized value.
 * apply() writes each kept value over the settings while its gesture is open. It also writes the
 * value while the parameter still holds that normalized value; otherwise the kept value is dropped
 * for good.
 */
#include "vorel/editor/edited_values.hpp"

#include "vorel/editor/write_back.hpp"

namespace vorel::editor {
namespace {

// A kept value still stands when the parameter holds what the edit set.
bool still_held(const framework::Param& param, double normalized) {
    // The test is exact: any modulation, or any other normalized value set from elsewhere,
    // releases the kept value.
    return param.modulation() == 0.0f && param.unmodulated_normalized() == normalized;
}

}  // namespace

void EditedValues::apply(core::Settings& settings, const link::VorelParams& params, const OpenGestures& open) {
    for (std::size_t row = 0; row < core::k_param_count; ++row) {
        if (!core::continuous(core::k_params[row])) continue;
        const std::size_t i = core::continuous_index(row);
        Kept& kept = continuous_[i];
        if (!kept.valid) continue;
        // An open gesture keeps the value even when the parameter differs, so a drag in progress
        // is never overwritten by what reads back.
        if (open[i] || still_held(params.at(row), kept.normalized)) {
            core::k_params[row].field.write(settings, kept.value);
        } else {
            kept.valid = false;
        }
    }
}

void EditedValues::keep(const core::Settings& before, const core::Settings& after, const link::VorelParams& params) {
    for (std::size_t row = 0; row < core::k_param_count; ++row) {
        if (!core::continuous(core::k_params[row])) continue;
        const auto value = static_cast<float>(core::k_params[row].field.read(after));
        // value_changed counts a NaN as changed, so a NaN after a frame is always kept.
        if (!value_changed(static_cast<float>(core::k_params[row].field.read(before)), value)) continue;
        continuous_[core::continuous_index(row)] = {value, params.at(row).unmodulated_normalized(), true};
    }
}

}  // namespace vorel::editor
