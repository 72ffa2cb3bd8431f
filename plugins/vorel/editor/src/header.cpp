/*
 * Lays out the header as one ui::Row. From the left come the accent bar, title, subtitle, view
 * toggle, undo buttons and preset bar; from the right come the bypass toggle, a separator and the
 * pitch panel. The row's height is the tallest of these parts and is fixed before any part is
 * placed. The view toggle writes frame.state.advanced, which macro_row reads when it chooses its
 * knobs.
 */
#include "header.hpp"

#include <algorithm>

#include <imgui_internal.h>

#include "choice.hpp"
#include "controls.hpp"
#include "editor_style.hpp"
#include "ui/button.hpp"
#include "ui/layout.hpp"
#include "ui/palette.hpp"
#include "ui/separator.hpp"
#include "ui/text.hpp"
#include "undo_buttons.hpp"
#include "vorel/editor/pitch_panel.hpp"
#include "vorel/editor/preset_bar.hpp"

namespace vorel::editor {
namespace {

constexpr float k_min_row_height = 18.0f;  // ImGui's frame-less interaction height
const ImVec2 k_accent_bar{4.0f, 26.0f};
constexpr float k_accent_bar_rounding = 1.0f;
constexpr ui::TextStyle k_subtitle = ui::regular(12.0f);
constexpr float k_space_before_views = 14.0f;

struct View {
    const char* label;
    bool advanced;
    const char* tooltip;
};

constexpr View k_views[] = {
    {"MAIN", false, "The controls that matter for a first result."},
    {"ADVANCED", true, "Every control, for fine tuning."},
};

// A part that grows taller, such as the pitch panel, makes the whole row taller.
float row_height() {
    return std::max({k_min_row_height, k_accent_bar.y, ui::TITLE.size, ui::framed_size("MAIN", k_button_text).y,
                     bypass_toggle_size().y, pitch_panel_height()});
}

void accent_bar(ui::Row& row) {
    row.next(k_accent_bar);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The accent bar is drawn straight into the window's draw list at the cursor position, not as
    // an ImGui item.
    ImGui::GetWindowDrawList()->AddRectFilled(at, at + k_accent_bar, ui::ACCENT, k_accent_bar_rounding);
}

void text_item(ui::Row& row, const char* text, ui::TextStyle style, ImU32 colour) {
    row.next(ui::text_size(text, nullptr, style));
    ui::label(text, style, colour);
}

void view_toggle(EditorFrame& frame, ui::Row& row) {
    row.space(k_space_before_views);
    for (const View& view : k_views) {
        row.next(ui::framed_size(view.label, k_button_text));
        // Each label is a choice on frame.state.advanced: clicking MAIN sets it to false and
        // ADVANCED sets it to true.
        choice(view.label, frame.state.advanced, view.advanced, k_button_text, view.tooltip, frame.items);
    }
}

}  // namespace

void header(EditorFrame& frame) {
    ui::Row row(row_height());
    accent_bar(row);
    text_item(row, "VOREL", ui::TITLE, ui::INK);
    text_item(row, "HARMONIC EQ", k_subtitle, ui::MUTED);
    view_toggle(frame, row);
    undo_buttons(frame, row);
    preset_bar(frame, row);

    // Bypass is placed first from the right, so it sits at the right edge with the separator and
    // then the pitch panel to its left.
    row.next_from_right(bypass_toggle_size());
    bypass_toggle(frame);
    row.next_from_right({k_separator_spacing, row.height()});
    ui::vertical_separator(k_separator_spacing, row.height());
    pitch_panel(frame, row);
    row.end();
}

}  // namespace vorel::editor
