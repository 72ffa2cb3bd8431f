/*
 * Draws the SHAPES buttons. Each one overwrites every drawn gain with a fixed curve by harmonic
 * number. The buttons flow onto one line while they fit. Hovering or keyboard focus shows the
 * shape's description as the hint.
 */
#include "controls.hpp"
#include "editor_style.hpp"
#include "ui/button.hpp"
#include "ui/text.hpp"

namespace vorel::editor {
namespace {

struct Shape {
    const char* label;
    float (*gain)(unsigned n);  // dB for harmonic number n
    const char* description;
};

// Gains depend only on n: ODD ONLY gives 0 dB at n = 1 and 3 and -24 dB at n = 2, and EVEN ONLY
// keeps n = 1 at 0 dB although it is odd.
const Shape k_shapes[] = {
    {"FLAT", [](unsigned) { return 0.0f; }, "Reset every drawn gain to 0 dB."},
    {"ODD ONLY", [](unsigned n) { return n % 2 == 1 ? 0.0f : -24.0f; }, "Remove even harmonics: hollow, square-like."},
    {"EVEN ONLY", [](unsigned n) { return n % 2 == 1 && n > 1 ? -24.0f : 0.0f; },
     "Keep the fundamental and even harmonics: octave-like, smooth."},
    {"HOLLOW", [](unsigned n) { return n >= 2 && n <= 4 ? -12.0f : 0.0f; },
     "Cut harmonics 2\u20134: scooped, vocal growl body."},
};

void apply(const Shape& shape, core::Gains& gains) {
    // Harmonic numbers start at 1 and indices at 0, so gains[0] is the fundamental.
    for (unsigned n = 1; n <= gains.size(); ++n) gains[n - 1] = shape.gain(n);
}

// Keeps the next button on this line when it still fits.
void wrap_before(const char* label, bool first) {
    // The first button has no earlier item to measure against and starts its own line.
    if (first) return;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float next_left = ImGui::GetItemRectMax().x + spacing;
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    // Without SameLine the button goes to a new line.
    if (next_left + ui::framed_size(label, k_button_text).x <= right) ImGui::SameLine();
}

}  // namespace

void shapes(EditorFrame& frame) {
    ui::section_title("SHAPES");
    bool first = true;
    for (const Shape& shape : k_shapes) {
        wrap_before(shape.label, first);
        first = false;
        // Changes the frame's settings in place, and they reach the host when the frame's settings
        // are written back.
        if (ui::button(shape.label, k_button_text)) apply(shape, frame.settings.gains);
        frame.items.note_last_item(shape.label);
        if (ImGui::IsItemHovered() || ui::item_keyboard_focused()) frame.state.hint = shape.description;
    }
}

}  // namespace vorel::editor
