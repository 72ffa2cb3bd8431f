#include "vorel/editor/edited_values.hpp"

#include "vorel/editor/write_back.hpp"

namespace vorel {
namespace {

// A kept value still stands when the parameter holds what the edit set.
bool still_held(const framework::Param& param, double normalized) {
    return param.modulation() == 0.0f && param.unmodulated_normalized() == normalized;
}

}  // namespace

void EditedValues::apply(Settings& settings, const VorelParams& params, const OpenGestures& open) {
    for (std::size_t row = 0; row < k_param_count; ++row) {
        if (!continuous(k_params[row])) continue;
        const std::size_t i = continuous_index(row);
        Kept& kept = continuous_[i];
        if (!kept.valid) continue;
        if (open[i] || still_held(params.at(row), kept.normalized)) {
            k_params[row].field.write(settings, kept.value);
        } else {
            kept.valid = false;
        }
    }
}

void EditedValues::keep(const Settings& before, const Settings& after, const VorelParams& params) {
    for (std::size_t row = 0; row < k_param_count; ++row) {
        if (!continuous(k_params[row])) continue;
        const auto value = static_cast<float>(k_params[row].field.read(after));
        if (!value_changed(static_cast<float>(k_params[row].field.read(before)), value)) continue;
        continuous_[continuous_index(row)] = {value, params.at(row).unmodulated_normalized(), true};
    }
}

}  // namespace vorel
