/*
 * Builds the preset menu's entries and moves through them. Factory presets come first, in the
 * order the factory list gives them. User preset files follow, sorted so readable ones come before
 * damaged ones, each group ordered by case-folded name and then path. read_preset reads one entry
 * again through the catalog. preset_tags collects the distinct tags of either the factory or the
 * user entries. step_preset walks the list and skips damaged entries.
 */
#include "vorel/editor/preset_list.hpp"

#include <algorithm>

#include "framework/preset_catalog.hpp"
#include "vorel/presets/factory_presets.hpp"

namespace vorel::editor {
// Lowers ASCII A–Z only, and every other byte passes through unchanged, so "Bass" and "bass" fold
// alike.
std::string folded(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
}

namespace {

bool before_in_menu(const PresetEntry& a, const PresetEntry& b) {
    // When exactly one entry is damaged, a comes first only if b is the damaged one.
    if (a.damaged() != b.damaged()) return b.damaged();
    const std::string fa = folded(a.name);
    const std::string fb = folded(b.name);
    // Names that fold alike, such as "Lead" and "lead", are then ordered by path, so they still
    // get a fixed place.
    return fa != fb ? fa < fb : a.path < b.path;
}

}  // namespace

std::vector<PresetEntry> read_preset_list() {
    std::vector<PresetEntry> entries;
    for (const framework::FactoryPreset& factory : presets::factory_presets()) {
        const framework::PresetRead read = framework::parse_preset_document(factory.text);
        if (!read.preset) continue;  // the factory presets' own tests keep this from happening
        entries.push_back({read.preset->info.name, read.preset->info.tags, factory.key, {}, {}});
    }
    // Remembered so the sort below touches only the user entries, and the factory presets keep
    // their listed order.
    const std::size_t first_user = entries.size();
    for (framework::UserPresetFile& file : framework::read_user_presets(presets::k_preset_catalog)) {
        if (file.read.preset) {
            entries.push_back({file.read.preset->info.name, file.read.preset->info.tags, {}, file.path, {}});
        } else {
            // A file that failed to parse is still listed, under its file name and with its read
            // error.
            entries.push_back({file.file_name, {}, {}, file.path, file.read.error});
        }
    }
    std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(first_user), entries.end(), before_in_menu);
    return entries;
}

// Factory entries are read from the plug-in's own location by key, and user entries from their
// file path. Each call reads again, so a file changed since the list was built gives its current
// contents or error.
framework::PresetRead read_preset(const PresetEntry& entry) {
    if (entry.factory()) {
        return framework::read_preset_at(presets::k_preset_catalog, clap_abi::preset_location_plugin, nullptr,
                                         entry.factory_key.c_str());
    }
    return framework::read_preset_at(presets::k_preset_catalog, clap_abi::preset_location_file, entry.path.c_str(),
                                     nullptr);
}

std::vector<std::string> preset_tags(std::span<const PresetEntry> entries, bool factory) {
    std::vector<std::string> tags;
    for (const PresetEntry& entry : entries) {
        if (entry.factory() != factory) continue;
        for (const std::string& tag : entry.tags) {
            // Duplicates are matched exactly, so "Pad" and "pad" both stay, and the stable sort
            // keeps them in first-seen order.
            if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
        }
    }
    std::stable_sort(tags.begin(), tags.end(),
                     [](const std::string& a, const std::string& b) { return folded(a) < folded(b); });
    return tags;
}

std::optional<std::size_t> step_preset(std::span<const PresetEntry> entries, std::optional<std::size_t> current,
                                       int direction) {
    const auto count = static_cast<std::ptrdiff_t>(entries.size());
    if (count == 0) return std::nullopt;
    // With no current entry, the start sits one step outside the list: forward starts at the last
    // index so the first step lands on 0, and backward starts at 0 so it lands on the last.
    std::ptrdiff_t at = current ? static_cast<std::ptrdiff_t>(*current) : (direction > 0 ? count - 1 : 0);
    // At most count steps, so a list whose entries are all damaged ends in nullopt instead of
    // looping.
    for (std::ptrdiff_t tried = 0; tried < count; ++tried) {
        // Adding count before the second modulo keeps the index non-negative: at 0 with direction
        // -1 and count 5, (-1 % 5 + 5) % 5 = 4.
        at = ((at + direction) % count + count) % count;
        if (!entries[static_cast<std::size_t>(at)].damaged()) return static_cast<std::size_t>(at);
    }
    return std::nullopt;
}

}  // namespace vorel::editor
