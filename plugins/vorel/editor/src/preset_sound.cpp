/*
 * Converts between the engine's Settings and framework preset state by going through a fresh
 * VorelParams each time. preset_state loads every Settings field and the gains into it and
 * captures them with the version. load_preset_sound resolves and applies a preset there. It then
 * copies back onto the current Settings only the parameters and the gains field that the resolved
 * state names. same_sound compares two Settings while ignoring bypass parameters.
 */
#include "vorel/editor/preset_sound.hpp"

#include "vorel/editor/edit_history.hpp"
#include "vorel/link/vorel_params.hpp"
#include "vorel/presets/factory_presets.hpp"
#include "vorel/shell/version.hpp"

namespace vorel::editor {
namespace {

// A plain value as the saved state stores a parameter of its kind.
framework::ParamValue saved_value(const core::ParamSpec& spec, double plain) {
    switch (spec.kind) {
        case core::ParamKind::Float: return static_cast<float>(plain);
        case core::ParamKind::Switch: return plain != 0.0;
        // Enumeration and integer kinds both land here, and the cast truncates toward zero, so 2.9
        // would save as 2.
        default: return static_cast<int32_t>(plain);
    }
}

// Searches the parameter table linearly by id; an id the table lacks gives nullopt, and the caller
// skips it.
std::optional<std::size_t> row_of(const std::string& id) {
    for (std::size_t row = 0; row < core::k_param_count; ++row) {
        if (id == core::k_params[row].id) return row;
    }
    return std::nullopt;
}

}  // namespace

framework::PluginState preset_state(const core::Settings& sound) {
    link::VorelParams params;
    for (std::size_t row = 0; row < core::k_param_count; ++row) {
        params.at(row).load_value(saved_value(core::k_params[row], core::k_params[row].field.read(sound)));
    }
    params.gains_lock.write(sound.gains);
    auto all = params.all();
    return framework::capture_preset_state(shell::k_version, all, params.fields());
}

PresetSound load_preset_sound(const framework::Preset& preset, const core::Settings& current) {
    link::VorelParams params;
    auto all = params.all();
    auto fields = params.fields();
    const framework::PresetState resolved =
        framework::resolve_preset(preset.state, all, fields, presets::k_preset_catalog.kept_unless_named);
    // The message is prefixed with the preset's name, as in "Warm: " followed by the resolve
    // error.
    if (!resolved.state) return {std::nullopt, preset.info.name + ": " + resolved.error};
    framework::apply_state(*resolved.state, all, fields);

    // Starting from current keeps every value that the resolved state does not name.
    core::Settings sound = current;
    for (const auto& [id, value] : resolved.state->params) {
        // The value is read back from params, so it is whatever apply_state set, in plain units.
        if (const auto row = row_of(id)) core::k_params[*row].field.write(sound, params.plain(*row));
    }
    for (const auto& [key, text] : resolved.state->fields) {
        // The gains change only when the state names the gains field; otherwise the current gains
        // stay.
        if (key == params.gains_field.key()) sound.gains = params.gains_lock.read();
    }
    return {sound, {}};
}

bool same_sound(const core::Settings& a, const core::Settings& b) {
    SoundChanges changes = sound_changes(a, b);
    for (std::size_t row = 0; row < core::k_param_count; ++row) {
        // Clearing bypass rows makes two sounds that differ only in bypass count as the same.
        if (core::k_params[row].bypass) changes.params.reset(row);
    }
    return !changes.any();
}

}  // namespace vorel::editor
