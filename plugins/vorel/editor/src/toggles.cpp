/*
 * Two selectable labels that flip a Settings flag when clicked. Snap to semitone explains itself
 * in the hint line, while bypass uses a tooltip. bypass_toggle_size gives the bypass label's
 * framed size, so a caller can reserve its room.
 */
#include "controls.hpp"
#include "ui/button.hpp"
#include "ui/layout.hpp"
#include "ui/text.hpp"

namespace vorel::editor {
namespace {

constexpr ui::TextStyle k_toggle_text = ui::regular(13.0f);
constexpr const char* k_bypass_label = "BYPASS";

}  // namespace

void snap_toggle(EditorFrame& frame) {
    ui::add_space(10.0f);
    // The flag is passed in for the label's selected look, and a click flips it.
    if (ui::selectable_label("SNAP TO SEMITONE", frame.settings.snap, k_toggle_text)) {
        frame.settings.snap = !frame.settings.snap;
    }
    frame.items.note_last_item("SNAP TO SEMITONE");
    if (ImGui::IsItemHovered() || ui::item_keyboard_focused()) {
        frame.state.hint = "Round the detected pitch. Turn off for slides and pitch bends.";
    }
}

ImVec2 bypass_toggle_size() { return ui::framed_size(k_bypass_label, k_toggle_text); }

void bypass_toggle(EditorFrame& frame) {
    if (ui::selectable_label(k_bypass_label, frame.settings.bypass, k_toggle_text)) {
        frame.settings.bypass = !frame.settings.bypass;
    }
    frame.items.note_last_item(k_bypass_label);
    ui::tooltip("Crossfade to the delayed dry signal.");
}

}  // namespace vorel::editor
