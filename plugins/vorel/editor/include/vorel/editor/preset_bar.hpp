#pragma once
// The preset bar in the header: the current preset's name ("Init" until one
// is loaded or saved), with a trailing "*" while the sound differs from it;
// previous and next; and a menu of the factory and user presets by tag with
// Save, Save as, Rename and Delete. A preset loads into the frame's copy of
// the settings, so the write-back sends it like any other edit. User presets
// are written to the user's folder whole or not at all; a failure shows as a
// short message in the menu. A preset the host loads (preset-load) becomes
// the current one too. The current preset lives with the editor's state for
// the instance's life and is not saved with the project.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ui/layout.hpp"
#include "vorel/core/settings.hpp"
#include "vorel/editor/preset_list.hpp"

namespace vorel::editor {

struct EditorFrame;

inline constexpr const char* k_no_preset_name = "Init";
// The bar's width in the header, the spacing before it included: what the
// header has left at the smallest window with the pitch panel at its widest
// and the undo buttons beside the view toggle.
inline constexpr float k_preset_bar_width = 128.0f;

// What the menu is doing: listing, or asking for a name or a confirmation.
enum class PresetMenuMode { List, SaveAs, Rename, ConfirmDelete, ConfirmOverwrite };

// GUI thread only, like the rest of EditorState.
struct PresetBarState {
    std::string name;                  // the current preset; empty: none ("Init")
    std::string factory_key;           // a factory preset's load key
    std::string path;                  // a user preset's file
    core::Settings loaded{};           // the sound as loaded or saved; the defaults for "Init"
    std::vector<PresetEntry> entries;  // as read when the menu last opened or a file changed
    std::string message;               // the last failure, until the next action
    PresetMenuMode mode = PresetMenuMode::List;
    std::array<char, 128> typed{};  // the name field of Save as and Rename
    bool focus_name_field = false;  // give the name field keyboard focus in the next frame
    std::string overwrite_path;     // ConfirmOverwrite: the file Save as would replace

    // The name the bar shows: the preset's name or "Init", "*" after an edit.
    std::string shown_name(const core::Settings& sound) const;
    bool user_preset() const { return !path.empty(); }
};

// Lays the bar out as the next items of the header's left group.
void preset_bar(EditorFrame& frame, ui::Row& row);

}  // namespace vorel::editor
