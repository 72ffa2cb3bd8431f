/*
 * Keeps the values the editor last set on the continuous knobs and on the Harmonics knob, so later
 * frames can show those values instead of what is read back from the parameters. keep records each
 * changed value together with the parameter's unmodulated normalized value as it stood when keep
 * ran. apply writes the kept continuous values over the settings while their gesture is open, or
 * while the parameter still holds that normalized value with no modulation; otherwise it drops
 * them. The Harmonics value is a knob position, read back through harmonics_knob rather than
 * written into the settings.
 */
#include "vorel/ui/edited_values.hpp"

#include "vorel/ui/write_back.hpp"

namespace vorel {
namespace {

// A kept value still stands when the parameter holds what the edit set.
bool still_held(const framework::Param& param, double normalized) {
    // Exact equality: any modulation or any other normalized value written since keep makes the
    // kept value stale.
    return param.modulation() == 0.0f && param.unmodulated_normalized() == normalized;
}

}  // namespace

void EditedValues::apply(Settings& settings, const VorelParams& params, const OpenGestures& open) {
    for (std::size_t i = 0; i < k_continuous_param_count; ++i) {
        Kept& kept = continuous_[i];
        if (!kept.valid) continue;
        const FloatParam& param = params.*k_continuous_params[i].param;
        // While the gesture is open the kept value wins whatever the parameter holds; once it
        // closes, one mismatch drops the value for good.
        if (open[i] || still_held(param, kept.normalized)) {
            settings.*k_continuous_params[i].field = kept.value;
        } else {
            kept.valid = false;
        }
    }
    // Harmonics is only invalidated here; its kept position reaches the editor through
    // harmonics_knob.
    if (harmonics_.valid && !still_held(params.harmonics, harmonics_.normalized)) harmonics_.valid = false;
}

float EditedValues::harmonics_knob(const Settings& settings) const {
    // Without a kept position the knob shows the integer count, e.g. 24 harmonics as 24.0f.
    return harmonics_.valid ? harmonics_.value : static_cast<float>(settings.harmonics);
}

void EditedValues::keep(const Settings& before, const Settings& after, float knob_before, float knob_after,
                        const VorelParams& params) {
    for (std::size_t i = 0; i < k_continuous_param_count; ++i) {
        const float value = after.*k_continuous_params[i].field;
        if (!value_changed(before.*k_continuous_params[i].field, value)) continue;
        continuous_[i] = {value, (params.*k_continuous_params[i].param).unmodulated_normalized(), true};
    }
    if (value_changed(knob_before, knob_after)) {
        // The unrounded position is kept, e.g. 23.6 stays 23.6 while the settings hold 24.
        harmonics_ = {knob_after, params.harmonics.unmodulated_normalized(), true};
    }
}

}  // namespace vorel
