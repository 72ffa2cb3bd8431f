#pragma once
// A Vorel editor driven without a window: an ImGui context of its own with
// the real fonts and theme, synthetic pointer and keys, and the host's part
// played by hand: it takes the queued parameter edits after every frame, as a
// host processing small blocks does, or only every few frames or never, as a
// host with large blocks or a stopped transport does.
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "framework/param_setter.hpp"
#include "vorel/editor/vorel_editor.hpp"
#include "vorel/link/editor_link.hpp"

namespace vorel::editor::test {

// The diameters of the macro row's big and small knob dials, in px.
constexpr float k_big = 80.0f;
constexpr float k_small = 54.0f;

using framework::ParamEdit;

class EditorHarness {
public:
    static inline const ImVec2 k_window{1040.0f, 650.0f};

    EditorHarness();
    ~EditorHarness();
    EditorHarness(const EditorHarness&) = delete;
    EditorHarness& operator=(const EditorHarness&) = delete;

    // The window comes and goes; the editor object stays.
    void open_window();
    void close_window();

    // One frame with the current input; then the queued edits are handed
    // over when the host's turn has come.
    ui::FrameRequest frame();
    // The host takes the edits every `frames` frames; 0: only in take_edits().
    void hand_over_every(int frames) { hand_over_every_ = frames; }

    // Input for the coming frames.
    void move_to(ImVec2 at) { pointer_ = at; }
    void press() { button_down_ = true; }
    void release() { button_down_ = false; }
    void hold_shift(bool held) { shift_ = held; }
    void hold_ctrl(bool held) { ctrl_ = held; }
    // Down for one frame and up for the next: two frames.
    void tap_key(ImGuiKey key);
    // Characters for the next frame, as typed.
    void type(const char* text);

    // Idle frames until a new press can no longer make a double-click.
    void pause();

    // Whole gestures, each running the frames it needs.
    void click(ImVec2 at);
    // Pointer to `at` in one frame, button down in the next; released later.
    void press_at(ImVec2 at);
    void double_click(ImVec2 at);
    // A click on ADVANCED, and a pause so the next click stands alone.
    void show_advanced();
    // Press at `from`, one frame at each point, release at the last one.
    void drag(ImVec2 from, std::initializer_list<ImVec2> through);

    // The named item of the last frame; fails the test when it is missing.
    ItemRect item(std::string_view name) const;
    bool has_item(std::string_view name) const { return editor_.items().find(name).has_value(); }
    // The centre of a knob's dial (knobs are found by caption).
    ImVec2 dial(std::string_view caption, float diameter) const;

    link::VorelParams& params() { return *params_; }
    link::SnapshotQueue& snapshots() { return *snapshots_; }
    // What the plug-in records of the host's preset loads.
    link::HostPreset& host_preset() { return *host_preset_; }
    const EditorState& state() const { return editor_.state(); }
    core::Gains gains() const { return params_->gains_lock.read(); }
    // Every edit sent since the last call, the ones still queued included.
    std::vector<ParamEdit> take_edits();
    // Frames that told the host of a finished edit of the saved state.
    int state_edits() const { return state_edits_; }
    const VorelEditor& editor() const { return editor_; }
    VorelEditor& editor() { return editor_; }

private:
    void hand_over();

    std::shared_ptr<link::VorelParams> params_;
    std::shared_ptr<link::SnapshotQueue> snapshots_;
    std::shared_ptr<link::HostPreset> host_preset_;
    framework::ParamSetter setter_;
    VorelEditor editor_;
    ImGuiContext* context_ = nullptr;
    std::vector<ParamEdit> edits_;
    int hand_over_every_ = 1;
    int frames_since_hand_over_ = 0;
    int state_edits_ = 0;
    ImVec2 pointer_{-FLT_MAX, -FLT_MAX};
    bool button_down_ = false;
    bool shift_ = false;
    bool ctrl_ = false;
    ImGuiKey key_down_ = -1;
};

// The gain canvas's plot, as the canvas lays it out in its rectangle.
struct CanvasPlot {
    explicit CanvasPlot(ItemRect canvas);
    // The middle of harmonic n's column at the height of `db`.
    ImVec2 at(unsigned harmonic, float db) const;
    float left, right, top, bottom, column_width;
};

// Edits compressed for comparing: "begin tilt", "set tilt 0.75", "end tilt".
std::vector<std::string> describe(const std::vector<ParamEdit>& edits, link::VorelParams& params);

}  // namespace vorel::editor::test
