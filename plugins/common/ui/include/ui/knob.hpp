#pragma once
// The rotary control: a dial that is dragged vertically, reset by a
// double-click and stepped with the arrow keys while it holds keyboard focus,
// with its caption and a numeric field below.
#include <imgui.h>

namespace ui {

struct KnobSpec {
    const char* caption;
    float min;
    float max;
    float default_value;
    const char* unit;  // suffix of the value field
    float diameter;    // of the dial's square, px
    ImU32 accent;      // value arc and focus ring
    int decimals = 1;  // shown by the value field
};

// What happened to the dial in this frame.
struct KnobResponse {
    bool hovered = false;
    bool focused = false;
    bool dragged = false;
    bool clicked = false;
};

// Laid out top to bottom, centred in the available width: dial, caption, value field.
KnobResponse knob(float& value, const KnobSpec& spec);

}  // namespace ui
