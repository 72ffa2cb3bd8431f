#pragma once
// The presets the editor's preset bar offers: the factory presets built into
// the plug-in, then the user's from their folder, read again whenever the
// menu opens. This is the order previous and next step through and the order
// of every group of the menu.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/preset.hpp"

namespace vorel::editor {

struct PresetEntry {
    std::string name;  // a damaged file shows its file name
    std::vector<std::string> tags;
    std::string factory_key;  // a factory preset's load key; empty for a user preset
    std::string path;         // a user preset's file
    std::string error;        // a user file that cannot be read or used: why

    bool factory() const { return !factory_key.empty(); }
    bool damaged() const { return !error.empty(); }
};

// `text` with its ASCII capitals made small letters, the rest as it is: how
// preset names and file names compare ignoring case.
std::string folded(std::string_view text);

// Factory presets in catalog order, then user presets by name (ignoring
// ASCII case; damaged files last, by file name).
std::vector<PresetEntry> read_preset_list();

// The preset itself, its user file read again, or why it cannot be used.
framework::PresetRead read_preset(const PresetEntry& entry);

// The tags of the factory presets (`factory`) or of the user's, in
// alphabetical order (ignoring ASCII case). The menu lists a preset under
// each of its tags.
std::vector<std::string> preset_tags(std::span<const PresetEntry> entries, bool factory);

// The next (`direction` +1) or previous (-1) preset that is not damaged,
// wrapping at either end; from no preset, the first or the last. nullopt
// when every entry is damaged or there is none.
std::optional<std::size_t> step_preset(std::span<const PresetEntry> entries, std::optional<std::size_t> current,
                                       int direction);

}  // namespace vorel::editor
