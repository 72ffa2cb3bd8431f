#pragma once
// What a plug-in offers in presets: the factory presets built into the
// library, the folder of the user's own, and the rules of loading one. Hosts
// find both through the preset-discovery factory and load them through the
// preset-load extension.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "clap_abi/factory/preset_discovery.hpp"
#include "preset.hpp"

namespace framework {

// A factory preset: its load key (stable across versions) and its file text.
struct FactoryPreset {
    const char* key;
    std::string_view text;
};

struct PresetCatalog {
    clap_preset_discovery_provider_descriptor_t provider;
    const char* file_type_name;
    const char* file_extension;  // without the dot
    // Below the user's data folder (user_data_folder): "Vendor/Plugin/Presets".
    const char* user_folder;
    std::span<const FactoryPreset> factory;
    // Parameters a preset changes only when it names them (see preset.hpp).
    std::span<const char* const> kept_unless_named;
};

// The factory preset with `key`, or null.
const FactoryPreset* find_factory_preset(const PresetCatalog& catalog, std::string_view key);

// The folder of the user's presets, or nullopt when the system names no data folder.
std::optional<std::string> user_preset_folder(const PresetCatalog& catalog);

// The preset at a discovery location: the factory preset `load_key` (kind
// plugin), or the file `location` (kind file), or why it cannot be read.
PresetRead read_preset_at(const PresetCatalog& catalog, uint32_t location_kind, const char* location,
                          const char* load_key);

// Writes `preset` as <user preset folder>/<file_name>.<extension>, creating
// the folder on first use; the path written, or nullopt on failure.
std::optional<std::string> save_user_preset(const PresetCatalog& catalog, const Preset& preset,
                                            std::string_view file_name);

}  // namespace framework
