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
#include <vector>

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
// the folder on first use; the path written, or nullopt on failure. The
// write replaces the file whole or leaves it as it was (write_text_file).
std::optional<std::string> save_user_preset(const PresetCatalog& catalog, const Preset& preset,
                                            std::string_view file_name);

// A file name (without the extension) for a preset named `name` that every
// system takes: path separators, the characters Windows refuses (<>:"/\|?*)
// and control characters become "_", leading and trailing spaces and dots
// go, a name Windows reserves for a device (CON, NUL, COM1, LPT1, ...) gets a
// trailing "_", and at most 100 bytes are kept (never half a UTF-8
// character). An empty result is "Preset".
std::string preset_file_name(std::string_view name);

// <user preset folder>/<file_name>.<extension>, or nullopt when the system
// names no data folder.
std::optional<std::string> user_preset_path(const PresetCatalog& catalog, std::string_view file_name);

// One file of the user's folder as read now.
struct UserPresetFile {
    std::string path;
    std::string file_name;  // without the folder and the extension
    PresetRead read;        // a damaged file: no preset and the error
};

// Every preset file of the user's folder, in byte order of the file names;
// none when the folder does not exist yet.
std::vector<UserPresetFile> read_user_presets(const PresetCatalog& catalog);

}  // namespace framework
