/*
 * Implements the windowless editor harness. The constructor builds the shared parameters, snapshot
 * queue and host preset, wires the editor to them and to the setter, and opens a private ImGui
 * context. Each frame copies the harness's pointer, button, modifier and key state into ImGui's
 * IO, then runs the editor and counts frames that report a state edit. Queued setter edits move
 * into a local list on the host's schedule. Gestures are sequences of frames, while CanvasPlot and
 * describe turn layout and edits into values that tests can compare.
 */
#include "editor_harness.hpp"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace vorel::editor::test {
namespace {

constexpr float k_frame_seconds = 1.0f / 60.0f;
constexpr int k_key_base = 100;  // native key indices of the synthetic keyboard

framework::Param* find_param(link::VorelParams& params, clap_id id) {
    for (framework::Param* p : params.all()) {
        if (p->clap_id() == id) return p;
    }
    return nullptr;
}

}  // namespace

// The editor takes setter_ by reference, so setter_ must be declared before editor_; member order
// makes it so.
EditorHarness::EditorHarness()
    : params_(std::make_shared<link::VorelParams>()),
      snapshots_(std::make_shared<link::SnapshotQueue>()),
      host_preset_(std::make_shared<link::HostPreset>()),
      setter_(nullptr),
      editor_(link::EditorLink{params_, snapshots_, host_preset_}, setter_) {
    open_window();
}

EditorHarness::~EditorHarness() { close_window(); }

void EditorHarness::open_window() {
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = k_window;
    io.DeltaTime = k_frame_seconds;
    // Each ImGui key maps to native slot k_key_base + key, so key 3 is read from KeysDown[103].
    for (int key = 0; key < ImGuiKey_COUNT; ++key) io.KeyMap[key] = k_key_base + key;
    editor_.open(1.0f);
}

void EditorHarness::close_window() {
    if (!context_) return;
    ImGui::DestroyContext(context_);
    context_ = nullptr;
}

ui::FrameRequest EditorHarness::frame() {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = pointer_;
    io.MouseDown[ImGuiMouseButton_Left] = button_down_;
    io.KeyShift = shift_;
    io.KeyCtrl = ctrl_;
    // Only the key equal to key_down_ is down; -1 matches none, so all keys are up.
    for (int key = 0; key < ImGuiKey_COUNT; ++key) io.KeysDown[k_key_base + key] = key == key_down_;
    const ui::FrameRequest request = editor_.run_frame();
    if (request.state_edited) ++state_edits_;
    // With 0 the counter never advances and edits stay queued until take_edits; with 3, every
    // third frame drains the setter.
    if (hand_over_every_ > 0 && ++frames_since_hand_over_ >= hand_over_every_) hand_over();
    return request;
}

void EditorHarness::hand_over() {
    frames_since_hand_over_ = 0;
    while (const auto edit = setter_.take()) edits_.push_back(*edit);
}

void EditorHarness::type(const char* text) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().AddInputCharactersUTF8(text);
}

void EditorHarness::tap_key(ImGuiKey key) {
    key_down_ = key;
    frame();
    key_down_ = -1;
    frame();
}

void EditorHarness::pause() {
    const float wait = ImGui::GetIO().MouseDoubleClickTime;
    // Steps 1/60 s frames past the double-click time; a 0.3 s window takes about 19 frames.
    for (float t = 0.0f; t <= wait; t += k_frame_seconds) frame();
}

void EditorHarness::press_at(ImVec2 at) {
    move_to(at);
    frame();
    press();
    frame();
}

void EditorHarness::click(ImVec2 at) {
    press_at(at);
    release();
    frame();
}

void EditorHarness::double_click(ImVec2 at) {
    // The second press and release come in the next two frames, well inside the double-click time.
    click(at);
    press();
    frame();
    release();
    frame();
}

void EditorHarness::show_advanced() {
    click(item("ADVANCED").centre());
    pause();
}

void EditorHarness::drag(ImVec2 from, std::initializer_list<ImVec2> through) {
    press_at(from);
    for (ImVec2 at : through) {
        move_to(at);
        frame();
    }
    release();
    frame();
}

ItemRect EditorHarness::item(std::string_view name) const {
    const auto found = editor_.items().find(name);
    EXPECT_TRUE(found.has_value()) << "no item " << name;
    // A missing item yields an empty rect so the test can go on after the failed expectation.
    return found.value_or(ItemRect{});
}

ImVec2 EditorHarness::dial(std::string_view caption, float diameter) const {
    const ItemRect knob = item(caption);
    // The dial sits at the item's top, so an 80 px dial on an item starting at y 400 is centred at
    // y 440.
    return {knob.centre().x, knob.min.y + diameter * 0.5f};
}

std::vector<ParamEdit> EditorHarness::take_edits() {
    hand_over();
    return std::exchange(edits_, {});
}

CanvasPlot::CanvasPlot(ItemRect canvas)
    : left(canvas.min.x + 34.0f),
      right(canvas.max.x - 10.0f),
      top(canvas.min.y + 12.0f),
      bottom(canvas.max.y - 90.0f),
      column_width((right - left) / 32.0f) {}

ImVec2 CanvasPlot::at(unsigned harmonic, float db) const {
    const float x = left + (static_cast<float>(harmonic) - 0.5f) * column_width;
    // Maps -24 dB to bottom and +12 dB to top; harmonic 1 at 0 dB lands half a column right of
    // left and 24/36 of the height up.
    return {x, bottom - (db + 24.0f) / 36.0f * (bottom - top)};
}

std::vector<std::string> describe(const std::vector<ParamEdit>& edits, link::VorelParams& params) {
    std::vector<std::string> lines;
    for (const ParamEdit& edit : edits) {
        const framework::Param* p = find_param(params, edit.param);
        // Edits for unknown ids still produce a line, marked "?".
        const std::string id = p ? p->id() : "?";
        switch (edit.kind) {
            case ParamEdit::Kind::Begin: lines.push_back("begin " + id); break;
            case ParamEdit::Kind::End: lines.push_back("end " + id); break;
            case ParamEdit::Kind::Value: {
                char value[32];
                // %.4g keeps compact values, so 0.75 prints as "0.75".
                std::snprintf(value, sizeof value, "%.4g", edit.normalized);
                lines.push_back("set " + id + " " + value);
                break;
            }
        }
    }
    return lines;
}

}  // namespace vorel::editor::test
