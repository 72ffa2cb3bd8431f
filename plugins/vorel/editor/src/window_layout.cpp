/*
 * Lays out the whole editor as one undecorated window covering the display. It draws the
 * background gradient, the header, a body row of two cards, the macro card, a separator and the
 * hint line, then the resize grip. The body's height comes from the previous frame's measure of
 * everything below the body, which is kept in ImGui's state storage, so the hint line stays
 * visible in a small window. That measure is stored again at the end of each layout. The hint
 * starts as the intro text, and controls replace it while they are hovered or focused.
 */
#include "window_layout.hpp"

#include <algorithm>

#include <imgui_internal.h>

#include "controls.hpp"
#include "editor_style.hpp"
#include "gain_canvas.hpp"
#include "header.hpp"
#include "resize_grip.hpp"
#include "ui/card.hpp"
#include "ui/gradient.hpp"
#include "ui/layout.hpp"
#include "ui/palette.hpp"
#include "ui/separator.hpp"
#include "ui/text.hpp"
#include "vorel/editor/note_readout.hpp"

namespace vorel::editor {
namespace {

constexpr const char* k_window_name = "##vorel";
constexpr float k_panel_margin = 8.0f;
constexpr float k_left_card_width = 210.0f;
constexpr const char* k_rest_key = "##below the body's contents";

bool any_pointer_button_down() {
    const ImGuiIO& io = ImGui::GetIO();
    // Any mouse button counts, not only the left one.
    return std::any_of(std::begin(io.MouseDown), std::end(io.MouseDown), [](bool down) { return down; });
}

// One window covering the whole display: the panel everything sits in.
void begin_panel() {
    // Position and size are set every frame, so the panel follows changes to the display size.
    ImGui::SetNextWindowPos({0.0f, 0.0f});
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {k_panel_margin, k_panel_margin});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::Begin(k_window_name, nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse);
    // The pushed style values only need to cover Begin, which takes the window's padding, border
    // and rounding from them.
    ImGui::PopStyleVar(3);
}

// The height of the body's contents: the canvas's own, less what the window
// lacks to show everything else from the body's top down to the hint line
// (as the frame before measured it), so that the hint line stays inside the
// smallest window.
float body_height(float body_top, float contents_bottom) {
    // Before anything is stored, rest is 0, and the canvas gets the full height up to the clamp.
    const float rest = ImGui::GetStateStorage()->GetFloat(ImGui::GetID(k_rest_key), 0.0f);
    // Body top 100, contents bottom 600 and rest 200 give 300, which is then clamped between the
    // canvas's minimum and full heights.
    return std::clamp(contents_bottom - body_top - rest, k_min_canvas_height, k_canvas_height);
}

void body_row(EditorFrame& frame, float height) {
    ui::card({k_left_card_width, height}, [&] {
        note_readout(frame);
        shapes(frame);
        if (frame.state.advanced) snap_toggle(frame);
    });
    // Four pixels more than the usual spacing between the two cards.
    ImGui::SameLine(0.0f, ImGui::GetStyle().ItemSpacing.x + 4.0f);
    ui::card({}, [&] { gain_canvas(frame, height); });
}

}  // namespace

std::optional<ui::LogicalSize> lay_out_window(EditorFrame& frame) {
    begin_panel();
    const ImVec2 contents_min = ImGui::GetCursorScreenPos();
    const ImVec2 contents_max = ImGui::GetWindowPos() + ImGui::GetWindowContentRegionMax();
    ui::gradient_rect(*ImGui::GetWindowDrawList(), contents_min, contents_max, ui::BG_TOP, ui::BG_BOTTOM);

    // Set before any control draws, so a control hovered later in the frame replaces it.
    frame.state.hint = k_intro_text;
    // Measured once per frame, before the controls; run_frame later passes it to the history and
    // the write-back.
    frame.state.pointer_down = any_pointer_button_down();
    ui::add_space(2.0f);
    header(frame);
    ui::add_space(6.0f);
    const float body_top = ImGui::GetCursorScreenPos().y;
    const float height = body_height(body_top, contents_max.y);
    body_row(frame, height);
    ui::add_space(6.0f);
    ui::card({}, [&] { macro_row(frame); });
    ui::separator(k_separator_spacing);
    ui::label(frame.state.hint, ui::BODY, ui::MUTED);
    frame.items.note_last_item("hint");
    // Stores the height from the body's bottom down to the hint's bottom, which the next frame's
    // body_height subtracts.
    ImGui::GetStateStorage()->SetFloat(ImGui::GetID(k_rest_key), ImGui::GetItemRectMax().y - body_top - height);

    const ImVec2 window_min = ImGui::GetWindowPos();
    // The grip comes last, at the contents' bottom-right corner, on top of the background.
    const auto resize = resize_grip(window_min, window_min + ImGui::GetWindowSize(), contents_max);
    frame.items.note_last_item("resize");
    ImGui::End();
    return resize;
}

}  // namespace vorel::editor
