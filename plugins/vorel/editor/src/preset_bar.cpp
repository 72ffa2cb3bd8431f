/*
 * Draws the preset bar: previous and next arrows around a button with the current preset's name,
 * which opens a menu to load, save, rename and delete presets. PresetBarState carries everything
 * between frames: the list of entries, the current preset's name, path or factory key, the sound
 * as loaded (for the edit mark), the typed name, the menu's mode and a message. preset_bar draws
 * the bar, then popup, which runs menu; menu dispatches on the mode to the list, a name prompt or
 * a confirmation, and these call the file actions. Each action sets the message on failure and
 * rereads the list on success; closing the popup always returns the mode to List.
 */
#include "vorel/editor/preset_bar.hpp"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include <imgui.h>

#include "editor_style.hpp"
#include "framework/preset_catalog.hpp"
#include "framework/user_folder.hpp"
#include "popup_below.hpp"
#include "ui/button.hpp"
#include "ui/palette.hpp"
#include "ui/text.hpp"
#include "vorel/editor/editor_frame.hpp"
#include "vorel/editor/preset_sound.hpp"
#include "vorel/presets/factory_presets.hpp"

namespace vorel::editor {
namespace {

constexpr ui::TextStyle k_bar_text = ui::regular(13.0f);
constexpr ui::TextStyle k_menu_text = ui::regular(13.0f);
constexpr float k_arrow_width = 18.0f;
constexpr float k_joined_gap = 2.0f;    // between the arrows and the name
constexpr float k_name_padding = 6.0f;  // on either side of the name
constexpr const char* k_preset_popup = "preset-menu";
constexpr const char* k_edited_mark = "*";
constexpr const char* k_ellipsis = "...";

std::string typed_text(const PresetBarState& bar) {
    // The buffer holds a NUL-terminated name; leading and trailing spaces go: "  Bass  " becomes
    // "Bass", all spaces becomes empty.
    std::string text(bar.typed.begin(), std::find(bar.typed.begin(), bar.typed.end(), '\0'));
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void set_typed(PresetBarState& bar, const std::string& text) {
    bar.typed.fill('\0');
    // Copies at most size - 1 bytes after zero-filling, so the buffer always ends in a NUL.
    std::memcpy(bar.typed.data(), text.data(), std::min(text.size(), bar.typed.size() - 1));
    // name_prompt takes this flag on its next frame to put the cursor in the field.
    bar.focus_name_field = true;
}

// `text` cut to fit `width` at the bar's size, ending in "..." when cut.
std::string fitted(const std::string& text, float width) {
    if (ui::text_size(text.c_str(), nullptr, k_bar_text).x <= width) return text;
    std::string cut = text;
    while (!cut.empty()) {  // one character at a time: its continuation bytes, then its first byte
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xc0) == 0x80) cut.pop_back();
        if (!cut.empty()) cut.pop_back();
        const std::string shown = cut + k_ellipsis;
        if (ui::text_size(shown.c_str(), nullptr, k_bar_text).x <= width) return shown;
    }
    // Even "..." alone may be wider than width; it is returned anyway.
    return k_ellipsis;
}

std::optional<std::size_t> current_index(const PresetBarState& bar) {
    for (std::size_t i = 0; i < bar.entries.size(); ++i) {
        const PresetEntry& e = bar.entries[i];
        if (e.damaged()) continue;
        // Factory presets match by key and user presets by path; an empty path matches no user
        // entry, and damaged entries never count as current.
        if (e.factory() ? e.factory_key == bar.factory_key : (!bar.path.empty() && e.path == bar.path)) return i;
    }
    return std::nullopt;
}

void refresh(PresetBarState& bar) { bar.entries = read_preset_list(); }

void load(EditorFrame& frame, const PresetEntry& entry) {
    PresetBarState& bar = frame.state.presets;
    bar.message.clear();
    const framework::PresetRead read = read_preset(entry);
    // On either failure the settings and the bar keep their old state and only the message
    // changes.
    if (!read.preset) {
        bar.message = read.error;
        return;
    }
    const PresetSound loaded = load_preset_sound(*read.preset, frame.settings);
    if (!loaded.sound) {
        bar.message = loaded.error;
        return;
    }
    frame.settings = *loaded.sound;
    bar.name = read.preset->info.name;
    bar.factory_key = entry.factory_key;
    bar.path = entry.path;
    // shown_name compares the live sound with this copy to decide the edit mark.
    bar.loaded = *loaded.sound;
}

void step(EditorFrame& frame, int direction) {
    PresetBarState& bar = frame.state.presets;
    // The list is reread first, so stepping sees files added or removed since the menu was last
    // opened.
    refresh(bar);
    // With no current preset, step_preset gets an empty index; nothing loads when it returns none.
    if (const auto next = step_preset(bar.entries, current_index(bar), direction)) {
        load(frame, bar.entries[*next]);
    }
}

// Writes the frame's sound as the user preset `info` into `path`; false with a message on failure.
bool write_user_preset(EditorFrame& frame, framework::PresetInfo info, const std::string& path) {
    PresetBarState& bar = frame.state.presets;
    const framework::Preset preset{info, preset_state(frame.settings)};
    if (!framework::write_text_file(path, framework::write_preset_document(preset))) {
        bar.message = "Could not save \"" + info.name + "\": the preset folder cannot be written.";
        return false;
    }
    bar.message.clear();
    bar.name = info.name;
    // The bar now points at the user file, not at any factory preset.
    bar.factory_key.clear();
    bar.path = path;
    // The saved sound becomes the reference, so the edit mark disappears.
    bar.loaded = frame.settings;
    refresh(bar);
    return true;
}

// Save over the current user preset, keeping its words but the name.
bool save(EditorFrame& frame) {
    PresetBarState& bar = frame.state.presets;
    const framework::PresetRead read =
        framework::read_preset_at(presets::k_preset_catalog, clap_abi::preset_location_file, bar.path.c_str(), nullptr);
    // The current file is read only to keep its other info; if it cannot be read, the save carries
    // just the name.
    framework::PresetInfo info = read.preset ? read.preset->info : framework::PresetInfo{};
    info.name = bar.name;
    return write_user_preset(frame, info, bar.path);
}

std::optional<std::string> path_for(PresetBarState& bar, const std::string& name) {
    if (name.empty()) {
        bar.message = "Give the preset a name.";
        return std::nullopt;
    }
    auto path = framework::user_preset_path(presets::k_preset_catalog, framework::preset_file_name(name));
    // The empty optional returned here is what stops the callers; the message says why.
    if (!path) bar.message = "There is no user folder to save presets in.";
    return path;
}

// Save as the typed name; asks first before replacing another file.
bool save_as(EditorFrame& frame) {
    PresetBarState& bar = frame.state.presets;
    const std::string name = typed_text(bar);
    const auto path = path_for(bar, name);
    if (!path) return false;
    // Saving under the current file's own name overwrites without asking; any other existing file
    // switches the menu to a confirmation and keeps it open.
    if (*path != bar.path && framework::file_exists(*path)) {
        bar.overwrite_path = *path;
        bar.mode = PresetMenuMode::ConfirmOverwrite;
        return false;
    }
    // A new preset gets the typed name and empty other fields.
    return write_user_preset(frame, {name, {}, {}, {}}, *path);
}

bool same_file_name(std::string_view a, std::string_view b) { return folded(a) == folded(b); }

// Renames the current user preset: its name in the file, and the file.
bool rename_current(EditorFrame& frame) {
    PresetBarState& bar = frame.state.presets;
    const std::string name = typed_text(bar);
    auto path = path_for(bar, name);
    if (!path) return false;
    framework::PresetRead read =
        framework::read_preset_at(presets::k_preset_catalog, clap_abi::preset_location_file, bar.path.c_str(), nullptr);
    // The current file supplies the sound and info; rename changes only the name and the file.
    if (!read.preset) {
        bar.message = read.error;
        return false;
    }
    // A change of case only is the same file where names ignore case: keep the file's name.
    if (same_file_name(*path, bar.path)) path = bar.path;
    if (*path != bar.path && framework::file_exists(*path)) {
        bar.message = "A preset file \"" + framework::preset_file_name(name) + "\" exists: pick another name.";
        return false;
    }
    read.preset->info.name = name;
    // The new file is written before the old one is removed, so a failed write leaves the old file
    // in place.
    if (!framework::write_text_file(*path, framework::write_preset_document(*read.preset))) {
        bar.message = "Could not rename \"" + bar.name + "\": the preset folder cannot be written.";
        return false;
    }
    if (*path != bar.path && !framework::remove_file(bar.path)) {
        // The rename still counts as done: the popup closes and the message remains to be shown on
        // the bar.
        bar.message = "Saved as \"" + name + "\", but the old file could not be removed.";
    } else {
        bar.message.clear();
    }
    bar.name = name;  // the sound in the file is unchanged, and so is the edit mark
    bar.path = *path;
    refresh(bar);
    return true;
}

bool delete_current(EditorFrame& frame) {
    PresetBarState& bar = frame.state.presets;
    if (!framework::remove_file(bar.path)) {
        bar.message = "Could not delete \"" + bar.name + "\".";
        return false;
    }
    bar.message.clear();
    bar.name.clear();
    bar.path.clear();
    bar.factory_key.clear();
    // With no preset loaded, the edit mark now compares the sound against default settings.
    bar.loaded = core::Settings{};
    refresh(bar);
    return true;
}

void caption(const char* text) { ui::label(text, k_caption, ui::MUTED); }

// A line of the menu that leaves closing the menu to the bar (which keeps it
// open to show a failure); true when chosen.
bool menu_line(const char* label, bool selected = false, bool enabled = true) {
    const ImGuiSelectableFlags flags =
        ImGuiSelectableFlags_DontClosePopups | (enabled ? 0 : ImGuiSelectableFlags_Disabled);
    return ImGui::Selectable(label, selected, flags);
}

// One preset of the menu; true when chosen.
bool preset_item(EditorFrame& frame, const PresetEntry& entry, bool current) {
    bool chosen = false;
    if (entry.damaged()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ui::MUTED);
        chosen = menu_line((entry.name + " (damaged)").c_str());
        ImGui::PopStyleColor();
        frame.items.note_last_item("preset:" + entry.name);
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", entry.error.c_str());
        // Choosing a damaged preset shows its error and loads nothing.
        if (chosen) frame.state.presets.message = entry.error;
        return false;
    }
    chosen = menu_line(entry.name.c_str(), current);
    frame.items.note_last_item("preset:" + entry.name);
    return chosen;
}

// A submenu, noted as `item` while closed, never taller than the window (it
// scrolls); true while open.
bool submenu(EditorFrame& frame, const char* label, const std::string& item) {
    const float margin = 2.0f * ImGui::GetStyle().WindowPadding.y;
    // Caps the submenu at the display height less its top and bottom padding, so long lists
    // scroll.
    ImGui::SetNextWindowSizeConstraints({0.0f, 0.0f}, {FLT_MAX, ImGui::GetIO().DisplaySize.y - margin});
    const bool open = ImGui::BeginMenu(label);
    if (!open) frame.items.note_last_item(item);  // once open, the last item is its window
    return open;
}

// The presets of one section: a submenu per tag, then those without tags.
// The chosen entry, if any.
std::optional<std::size_t> section(EditorFrame& frame, bool factory) {
    PresetBarState& bar = frame.state.presets;
    const auto current = current_index(bar);
    std::optional<std::size_t> chosen;
    ImGui::PushID(factory ? "factory" : "user");
    // An entry with several tags appears in each tag's submenu.
    for (const std::string& tag : preset_tags(bar.entries, factory)) {
        if (!submenu(frame, tag.c_str(), (factory ? "factory-tag:" : "user-tag:") + tag)) continue;
        for (std::size_t i = 0; i < bar.entries.size(); ++i) {
            const PresetEntry& e = bar.entries[i];
            if (e.factory() != factory || std::find(e.tags.begin(), e.tags.end(), tag) == e.tags.end()) continue;
            if (preset_item(frame, e, current == i)) chosen = i;
        }
        ImGui::EndMenu();
    }
    bool any = false;
    for (std::size_t i = 0; i < bar.entries.size(); ++i) {
        const PresetEntry& e = bar.entries[i];
        if (e.factory() != factory) continue;
        any = true;
        if (e.tags.empty() && preset_item(frame, e, current == i)) chosen = i;
    }
    // any counts tagged entries too, so this shows only when the section has no presets at all.
    if (!any) ui::label("No presets yet.", k_menu_text, ui::FAINT);
    ImGui::PopID();
    return chosen;
}

// A menu command; true when chosen.
bool command(EditorFrame& frame, const char* label, bool enabled = true) {
    const bool chosen = menu_line(label, false, enabled);
    frame.items.note_last_item(label);
    return chosen;
}

// The list of presets and the commands; true when the menu should close.
bool list(EditorFrame& frame) {
    PresetBarState& bar = frame.state.presets;
    std::optional<std::size_t> chosen;
    // Factory presets come first, then user presets, each as its own submenu.
    for (const bool factory : {true, false}) {
        const char* label = factory ? "Factory presets" : "User presets";
        if (!submenu(frame, label, label)) continue;
        if (const auto c = section(frame, factory)) chosen = c;
        ImGui::EndMenu();
    }
    if (chosen) {
        load(frame, bar.entries[*chosen]);
        // The menu stays open when the load failed, to show its message.
        return bar.message.empty();
    }
    ImGui::Separator();
    if (command(frame, "Save")) {
        // A user preset is saved in place; a factory preset or none opens Save as with the current
        // name filled in.
        if (bar.user_preset()) return save(frame);
        bar.mode = PresetMenuMode::SaveAs;
        set_typed(bar, bar.name);
    }
    if (command(frame, "Save as...")) {
        bar.mode = PresetMenuMode::SaveAs;
        set_typed(bar, bar.name);
    }
    // Rename and Delete are offered only while a user preset is loaded.
    if (command(frame, "Rename...", bar.user_preset())) {
        bar.mode = PresetMenuMode::Rename;
        set_typed(bar, bar.name);
    }
    if (command(frame, "Delete...", bar.user_preset())) bar.mode = PresetMenuMode::ConfirmDelete;
    // Commands only change the mode, so the menu stays open and shows the new prompt next frame.
    return false;
}

bool small_button(EditorFrame& frame, const char* label) {
    const bool clicked = ui::button(label, k_button_text);
    frame.items.note_last_item(label);
    return clicked;
}

// A question with a confirming button and CANCEL; the answer, if given.
std::optional<bool> confirm(EditorFrame& frame, const std::string& question, const char* yes) {
    ui::label(question, k_menu_text, ui::INK);
    if (small_button(frame, yes)) return true;
    ImGui::SameLine();
    if (small_button(frame, "CANCEL")) return false;
    // No answer yet: neither button was clicked this frame.
    return std::nullopt;
}

// The name field of Save as and Rename; true when the action succeeded.
bool name_prompt(EditorFrame& frame, const char* title, const char* action, bool (*act)(EditorFrame&)) {
    PresetBarState& bar = frame.state.presets;
    caption(title);
    // Focus is taken once when the prompt appears, not every frame, so the user can click away
    // from the field.
    if (bar.focus_name_field) ImGui::SetKeyboardFocusHere();
    bar.focus_name_field = false;
    ImGui::SetNextItemWidth(k_popup_min_width);
    const bool entered = ImGui::InputText("##preset-name", bar.typed.data(), bar.typed.size(),
                                          ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll);
    frame.items.note_last_item("preset-name");
    const bool clicked = small_button(frame, action);
    ImGui::SameLine();
    // CANCEL returns to the list without closing the popup.
    if (small_button(frame, "CANCEL")) bar.mode = PresetMenuMode::List;
    if (entered || clicked) return act(frame);
    return false;
}

// The popup's contents in the current mode; true when the popup should close.
bool menu(EditorFrame& frame) {
    PresetBarState& bar = frame.state.presets;
    if (!bar.message.empty()) {
        // The message wraps at the popup's minimum width, so it cannot widen the popup.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + k_popup_min_width);
        ImGui::PushStyleColor(ImGuiCol_Text, ui::ACCENT);
        ImGui::TextUnformatted(bar.message.c_str());
        ImGui::PopStyleColor();
        ImGui::PopTextWrapPos();
        frame.items.note_last_item("preset-message");
    }
    switch (bar.mode) {
        case PresetMenuMode::List: return list(frame);
        case PresetMenuMode::SaveAs: return name_prompt(frame, "SAVE AS", "SAVE", save_as);
        case PresetMenuMode::Rename: return name_prompt(frame, "RENAME", "RENAME", rename_current);
        case PresetMenuMode::ConfirmDelete: {
            const auto answer = confirm(frame, "Delete \"" + bar.name + "\"?", "DELETE");
            // A confirmed delete closes the popup on success; CANCEL goes back to the list.
            if (answer && *answer) return delete_current(frame);
            if (answer) bar.mode = PresetMenuMode::List;
            return false;
        }
        case PresetMenuMode::ConfirmOverwrite: {
            const auto answer = confirm(frame, "\"" + typed_text(bar) + "\" exists. Replace it?", "REPLACE");
            // Writes to the path kept by save_as, under the name still in the field.
            if (answer && *answer) return write_user_preset(frame, {typed_text(bar), {}, {}, {}}, bar.overwrite_path);
            if (answer) {
                // Declining returns to the name prompt with the field focused for another name.
                bar.mode = PresetMenuMode::SaveAs;
                bar.focus_name_field = true;
            }
            return false;
        }
    }
    return false;
}

// Below the name, inside the window; `close`: the name was clicked again.
void popup(EditorFrame& frame, ImVec2 button_min, ImVec2 button_max, bool close) {
    // Must come before BeginPopup so the position and size limits apply to this frame's popup.
    const PopupBelow placed("preset-menu-width", button_min, button_max,
                            k_popup_min_width + 2.0f * ImGui::GetStyle().WindowPadding.x);
    if (!ImGui::BeginPopup(k_preset_popup)) return;
    placed.keep_width();
    ImGui::PushFont(ui::font(k_menu_text));
    const bool escape = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    if (menu(frame) || close || escape) {
        // Resetting the mode means the next opening starts at the list, not at a prompt left open.
        frame.state.presets.mode = PresetMenuMode::List;
        ImGui::CloseCurrentPopup();
    }
    ImGui::PopFont();
    ImGui::EndPopup();
}

void hint_while_pointed_at(EditorFrame& frame, const char* hint) {
    // Sets the hint for this frame only while the item is hovered or keyboard-focused.
    if (ImGui::IsItemHovered() || ui::item_keyboard_focused()) frame.state.hint = hint;
}

}  // namespace

std::string PresetBarState::shown_name(const core::Settings& sound) const {
    const std::string shown = name.empty() ? k_no_preset_name : name;
    // An edited sound gets the mark: "Bass" becomes "Bass*".
    return same_sound(sound, loaded) ? shown : shown + k_edited_mark;
}

void preset_bar(EditorFrame& frame, ui::Row& row) {
    PresetBarState& bar = frame.state.presets;
    ImGui::PushID("presets");
    const float height = ui::framed_size("<", k_bar_text).y;
    const ImVec2 arrow{k_arrow_width, height};
    // The name takes the bar's width less one item spacing and the two arrows with their joined
    // gaps.
    const ImVec2 name_size{k_preset_bar_width - ImGui::GetStyle().ItemSpacing.x - 2.0f * (k_arrow_width + k_joined_gap),
                           height};

    row.next(arrow);
    const bool previous = ui::button("<##previous", k_bar_text, ui::THEME_TEXT, arrow);
    frame.items.note_last_item("preset-previous");
    hint_while_pointed_at(frame, "Load the previous preset.");

    // The three read as one control: only a small gap between them.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {k_joined_gap, ImGui::GetStyle().ItemSpacing.y});
    row.next(name_size);
    const std::string name = bar.shown_name(frame.settings);
    const std::string shown = fitted(name, name_size.x - 2.0f * k_name_padding);
    const bool open = ImGui::IsPopupOpen(k_preset_popup);
    const bool clicked =
        ui::button((shown + "###menu").c_str(), k_bar_text, bar.message.empty() ? ui::INK : ui::ACCENT, name_size);
    frame.items.note_last_item("preset-menu");
    hint_while_pointed_at(frame, "Presets: load one by tag, or save, rename and delete your own.");
    // The full name appears as a tooltip only when it had to be cut.
    if (shown != name) ui::tooltip(name.c_str());
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();

    row.next(arrow);
    const bool next = ui::button(">##next", k_bar_text, ui::THEME_TEXT, arrow);
    frame.items.note_last_item("preset-next");
    hint_while_pointed_at(frame, "Load the next preset.");
    ImGui::PopStyleVar();

    // Actions run after all three buttons are drawn, so a loaded preset's name shows from the next
    // frame.
    if (previous) step(frame, -1);
    if (next) step(frame, +1);
    if (clicked && !open) {
        // Opening rereads the list and starts at the list with no old message.
        refresh(bar);
        bar.mode = PresetMenuMode::List;
        bar.message.clear();
        ImGui::OpenPopup(k_preset_popup);
    }
    popup(frame, min, max, clicked && open);
    // A pending message takes the place of the intro hint, but not of a hint for a pointed-at
    // control.
    if (!bar.message.empty() && frame.state.hint == k_intro_text) frame.state.hint = bar.message;
    ImGui::PopID();
}

}  // namespace vorel::editor
