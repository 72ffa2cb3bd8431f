#include "framework/preset_catalog.hpp"

#include <algorithm>

#include "framework/state_stream.hpp"
#include "framework/user_folder.hpp"

namespace framework {

const FactoryPreset* find_factory_preset(const PresetCatalog& catalog, std::string_view key) {
    const auto found = std::find_if(catalog.factory.begin(), catalog.factory.end(),
                                    [key](const FactoryPreset& preset) { return key == preset.key; });
    return found != catalog.factory.end() ? &*found : nullptr;
}

std::optional<std::string> user_preset_folder(const PresetCatalog& catalog) {
    const auto data = user_data_folder();
    if (!data) return std::nullopt;
    return join_path(*data, catalog.user_folder);
}

PresetRead read_preset_at(const PresetCatalog& catalog, uint32_t location_kind, const char* location,
                          const char* load_key) {
    if (location_kind == clap_abi::preset_location_plugin) {
        const FactoryPreset* preset = load_key != nullptr ? find_factory_preset(catalog, load_key) : nullptr;
        if (preset == nullptr) return {std::nullopt, "there is no factory preset of that name"};
        return parse_preset_document(preset->text);
    }
    if (location_kind != clap_abi::preset_location_file || location == nullptr) {
        return {std::nullopt, "that is not a preset location"};
    }
    const auto text = read_text_file(location, k_max_state_bytes);
    if (!text) return {std::nullopt, std::string("cannot read the preset file ") + location};
    PresetRead read = parse_preset_document(*text);
    if (!read.preset) read.error = std::string(location) + ": " + read.error;
    return read;
}

std::optional<std::string> save_user_preset(const PresetCatalog& catalog, const Preset& preset,
                                            std::string_view file_name) {
    const auto folder = user_preset_folder(catalog);
    if (!folder) return std::nullopt;
    const std::string path = join_path(*folder, std::string(file_name) + "." + catalog.file_extension);
    if (!write_text_file(path, write_preset_document(preset))) return std::nullopt;
    return path;
}

}  // namespace framework
