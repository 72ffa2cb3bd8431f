#pragma once
// Vorel's presets as the framework offers them: the factory presets built
// into the library, the user's folder below the per-user data folder
// ("Ostrel/Vorel/Presets"), and the pitch parameters a preset leaves alone
// unless it names them (the pitch source and its choices: the rows of the
// Pitch group of the parameter table).
#include <span>

#include "framework/preset_catalog.hpp"

namespace vorel::presets {

// In the order hosts show them; at least one.
std::span<const framework::FactoryPreset> factory_presets();

extern const framework::PresetCatalog k_preset_catalog;

}  // namespace vorel::presets
