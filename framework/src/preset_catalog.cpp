/*
 * Resolves and reads a plug-in's presets from two places: factory presets held as text in the
 * catalog and found by key, and user files in the catalog's folder under the per-user data folder.
 * read_preset_at is the one reader for both, so loading, listing and discovery share its error
 * text. Saving builds its path from preset_file_name and user_preset_path, and listing strips the
 * extension back off to give display names.
 */
#include "framework/preset_catalog.hpp"

#include <algorithm>
#include <iterator>

#include "framework/state_stream.hpp"
#include "framework/user_folder.hpp"

namespace framework {

// Linear search by key; the first match wins, and nullptr means no factory preset has that key.
const FactoryPreset* find_factory_preset(const PresetCatalog& catalog, std::string_view key) {
    const auto found = std::find_if(catalog.factory.begin(), catalog.factory.end(),
                                    [key](const FactoryPreset& preset) { return key == preset.key; });
    return found != catalog.factory.end() ? &*found : nullptr;
}

// nullopt whenever the system names no user data folder, which every user-side function below
// passes on.
std::optional<std::string> user_preset_folder(const PresetCatalog& catalog) {
    const auto data = user_data_folder();
    if (!data) return std::nullopt;
    return join_path(*data, catalog.user_folder);
}

// A plugin-kind location uses load_key as the factory key; a file-kind one reads the file at
// location, refusing files over k_max_state_bytes.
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
    // Parse errors are prefixed with the path, so a listing shows which file failed.
    if (!read.preset) read.error = std::string(location) + ": " + read.error;
    return read;
}

std::optional<std::string> save_user_preset(const PresetCatalog& catalog, const Preset& preset,
                                            std::string_view file_name) {
    const auto path = user_preset_path(catalog, file_name);
    // Returns the full path written, or nullopt when there is no folder or the write fails.
    if (!path || !write_text_file(*path, write_preset_document(preset))) return std::nullopt;
    return path;
}

// Control codes and characters in k_refused become '_', so "a/b?" gives "a_b_".
std::string preset_file_name(std::string_view name) {
    constexpr std::size_t k_max_bytes = 100;
    constexpr std::string_view k_refused = "<>:\"/\\|?*";
    std::string safe;
    for (const char c : name) {
        const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        safe += control || k_refused.find(c) != std::string_view::npos ? '_' : c;
    }
    if (safe.size() > k_max_bytes) {
        // Past 100 bytes, end is the first byte dropped; stepping back over continuation bytes
        // puts the cut before a whole UTF-8 character rather than inside one.
        std::size_t end = k_max_bytes;
        while (end > 0 && (static_cast<unsigned char>(safe[end]) & 0xc0) == 0x80) --end;  // a continuation byte
        safe.resize(end);
    }
    // Leading and trailing spaces and dots are trimmed; an empty name, or one made only of them,
    // becomes "Preset".
    const auto first = safe.find_first_not_of(" .");
    if (first == std::string::npos) return "Preset";
    safe = safe.substr(first, safe.find_last_not_of(" .") - first + 1);

    // Windows takes "CON.txt" and "con" alike as the device.
    std::string stem = safe.substr(0, safe.find('.'));
    stem.erase(stem.find_last_not_of(' ') + 1);
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    constexpr std::string_view k_devices[] = {"CON", "PRN", "AUX", "NUL"};
    const bool numbered =
        stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '0' && stem[3] <= '9';
    // Only the part before the first dot, upper-cased and right-trimmed, is matched, but '_' goes
    // on the end of the whole name: "con.txt" gives "con.txt_", "com1" gives "com1_".
    if (numbered || std::find(std::begin(k_devices), std::end(k_devices), stem) != std::end(k_devices)) safe += '_';
    return safe;
}

std::optional<std::string> user_preset_path(const PresetCatalog& catalog, std::string_view file_name) {
    const auto folder = user_preset_folder(catalog);
    if (!folder) return std::nullopt;
    return join_path(*folder, std::string(file_name) + "." + catalog.file_extension);
}

std::vector<UserPresetFile> read_user_presets(const PresetCatalog& catalog) {
    std::vector<UserPresetFile> files;
    const auto folder = user_preset_folder(catalog);
    if (!folder) return files;
    // The dot plus the extension, cut from each name: with extension "preset" this is 7, so
    // "Warm.preset" lists as "Warm".
    const std::size_t extension = std::string_view(catalog.file_extension).size() + 1;
    for (const std::string& name : file_names_in(*folder, catalog.file_extension)) {
        std::string path = join_path(*folder, name);
        // A file that fails to read or parse is still listed, carrying its error in the
        // PresetRead.
        PresetRead read = read_preset_at(catalog, clap_abi::preset_location_file, path.c_str(), nullptr);
        files.push_back({std::move(path), name.substr(0, name.size() - extension), std::move(read)});
    }
    return files;
}

}  // namespace framework
