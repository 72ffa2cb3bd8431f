/*
 * Runs the editor one frame at a time. Each frame it maps Enter to activation, starts the ImGui
 * frame, handles the undo and redo keys, drains engine snapshots and builds the Settings from the
 * shared parameters. The layout then edits a copy of those Settings. The history and write-back
 * turn the difference between before and after into host parameter changes. The returned request
 * gives the redraw interval, any size the resize grip asks for, and whether the gains were edited.
 */
#include "vorel/editor/vorel_editor.hpp"

#include <imgui.h>

#include "ui/fonts.hpp"
#include "ui/theme.hpp"
#include "vorel/editor/editor_frame.hpp"
#include "vorel/editor/readout.hpp"
#include "vorel/editor/write_back.hpp"
#include "window_layout.hpp"

namespace vorel::editor {
namespace {

bool key_down(const ImGuiIO& io, ImGuiKey key) {
    // A negative index means the key is not mapped, so it counts as up.
    const int index = io.KeyMap[key];
    return index >= 0 && io.KeysDown[index];
}

// Enter activates the control with keyboard focus as Space does (and still
// starts typing into a value field).
void enter_activates(ImGuiIO& io) {
    if (key_down(io, ImGuiKey_Enter) || key_down(io, ImGuiKey_KeyPadEnter)) {
        // run_frame sets this before NewFrame, which reads the nav inputs.
        io.NavInputs[ImGuiNavInput_Activate] = 1.0f;
    }
}

// Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo; a text field being typed into
// keeps them for its own text.
void history_keys(const ImGuiIO& io, EditHistory& history) {
    // Holding Alt, or a text field wanting input, skips all the shortcuts.
    if (!io.KeyCtrl || io.KeyAlt || io.WantTextInput) return;
    // Passing false means a held Z does not repeat.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Z), false)) {
        history.request(io.KeyShift ? EditHistory::Move::Redo : EditHistory::Move::Undo);
    } else if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Y), false)) {
        history.request(EditHistory::Move::Redo);
    }
}

}  // namespace

VorelEditor::VorelEditor(link::EditorLink link, framework::ParamSetter& setter)
    : link_(std::move(link)), setter_(setter) {}

void VorelEditor::open(float scale) {
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;              // the host saves everything the editor keeps
    io.ConfigDragClickToInputText = true;  // a click on a value field types a number
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    ui::install_fonts(io, scale);
    ui::apply_theme(ImGui::GetStyle());
}

void VorelEditor::name_host_preset() {
    // loads counts host loads, so the bar is renamed once per new load, and the user's own changes
    // to the bar survive later frames.
    if (!link_.host_preset || link_.host_preset->loads == host_loads_seen_) return;
    const link::HostPreset& loaded = *link_.host_preset;
    host_loads_seen_ = loaded.loads;
    PresetBarState& bar = state_.presets;
    bar.name = loaded.name;
    bar.factory_key = loaded.factory_key;
    bar.path = loaded.path;
    bar.loaded = loaded.sound;
    // A message left from an earlier action is cleared.
    bar.message.clear();
}

ui::FrameRequest VorelEditor::run_frame() {
    enter_activates(ImGui::GetIO());
    ImGui::NewFrame();
    history_keys(ImGui::GetIO(), history_);
    drain_snapshots(*link_.snapshots, state_.readout);
    link::VorelParams& params = *link_.params;
    // The gains come from the lock's waiting read.
    core::Settings before = link::build_settings(params, params.gains_lock.read());
    name_host_preset();
    edited_.apply(before, params, state_.open_gestures);
    core::Settings after = before;

    // Cleared each frame so that only the items drawn this frame are listed.
    items_.clear();
    EditorFrame frame{after, state_, items_, history_};
    const auto resize = lay_out_window(frame);
    ImGui::Render();

    // The history sees the layout's edits before a requested undo or redo replaces after.
    history_.follow(before, after, state_.pointer_down);
    after = history_.take_request(after);

    write_back(before, after, state_.pointer_down, state_.open_gestures, params, setter_);
    edited_.keep(before, after, params);
    shown_ = after;

    // Gains edits add up while a pointer is held, and state_edited is reported once, on the first
    // frame with no pointer down. A drag across the canvas therefore reports a single edit, on
    // release.
    gains_edited_ = gains_edited_ || !same_gains(before.gains, after.gains);
    const bool state_edited = gains_edited_ && !state_.pointer_down;
    if (state_edited) gains_edited_ = false;
    return {k_redraw_interval_ns, resize, state_edited};
}

}  // namespace vorel::editor
