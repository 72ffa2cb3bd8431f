#pragma once
// The contents of Vorel's editor window, one object per plug-in instance. A
// window layer drives it: open() when a window and its ImGui context are
// created, run_frame() for every frame. Nothing here touches the platform.
#include <cstdint>

#include "framework/param_setter.hpp"
#include "ui/frame_client.hpp"
#include "vorel/editor/edit_history.hpp"
#include "vorel/editor/edited_values.hpp"
#include "vorel/editor/editor_state.hpp"
#include "vorel/editor/item_rects.hpp"
#include "vorel/link/editor_link.hpp"

namespace vorel::editor {

// Meters and readouts keep moving without input: at least 25 frames a second.
inline constexpr uint64_t k_redraw_interval_ns = 40'000'000;

class VorelEditor final : public ui::FrameClient {
public:
    VorelEditor(link::EditorLink link, framework::ParamSetter& setter);

    // Fonts, theme, and the toolkit's keyboard navigation (Tab, arrows,
    // Space or Enter to activate, Escape to leave).
    void open(float scale) override;
    // Drains the snapshots, reads the parameters and gains (building on the
    // values this editor set, see EditedValues), lays out the window (the
    // widgets edit a copy) and writes the differences back. A stroke of drawn
    // gains or a shape counts as a finished edit of the saved state in the
    // first frame without a pointer button down. Ctrl+Z undoes the last edit
    // of this editor, Ctrl+Shift+Z and Ctrl+Y redo it (not while a text field
    // is being typed into: there they work on the text); see EditHistory.
    ui::FrameRequest run_frame() override;

    const EditorState& state() const { return state_; }
    // Where the last frame put each named control.
    const ItemRects& items() const { return items_; }
    // The values the last frame showed, its edits included.
    const core::Settings& shown() const { return shown_; }
    // The undo history of this plug-in instance; it outlives every window.
    const EditHistory& history() const { return history_; }

private:
    // A preset the host loaded since the last frame becomes the preset bar's
    // current one, with the values it set as its sound.
    void name_host_preset();

    link::EditorLink link_;
    framework::ParamSetter& setter_;
    EditorState state_;
    ItemRects items_;
    EditedValues edited_;
    EditHistory history_;
    core::Settings shown_{};
    bool gains_edited_ = false;     // drawn gains changed since the last finished edit
    uint64_t host_loads_seen_ = 0;  // the host's preset loads the bar has named
};

}  // namespace vorel::editor
