#pragma once
// A sound as a preset holds it, and a preset as the sound it makes: the
// editor's side of the framework's preset rules (framework/preset.hpp). Both
// go through a parameter set of their own, so every value is read and
// brought into range exactly as the plug-in's state load does.
#include <optional>
#include <string>

#include "framework/preset.hpp"
#include "vorel/core/settings.hpp"

namespace vorel::editor {

// Every parameter but bypass, and the drawn gains, of `sound`.
framework::PluginState preset_state(const core::Settings& sound);

struct PresetSound {
    std::optional<core::Settings> sound;
    std::string error;  // why the preset was refused; empty when `sound` holds one
};

// What loading `preset` makes of `current`: the parameters it sets (the
// others of the sound back to their defaults, the pitch choices it does not
// name and bypass kept) and its gains. Refused whole as the host's load
// refuses it, with the preset's name before the reason.
PresetSound load_preset_sound(const framework::Preset& preset, const core::Settings& current);

// Whether two sounds are the same: every parameter but bypass, and the gains, bit for bit.
bool same_sound(const core::Settings& a, const core::Settings& b);

}  // namespace vorel::editor
