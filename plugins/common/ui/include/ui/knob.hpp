#pragma once
// The rotary control: a dial that is dragged vertically, reset by a
// double-click and stepped with the arrow keys while it holds keyboard focus,
// with its caption and a numeric field below.
//
// A knob over whole steps turns an unrounded value of its own and gives out
// the nearest whole number (halves away from zero), so that a slow drag adds
// up across frames; it keeps the fraction for as long as it is given back the
// number it gave out.
#include <imgui.h>

namespace ui {

struct KnobSpec {
    const char* caption;
    float min;
    float max;
    float default_value;
    const char* unit;          // suffix of the value field
    float diameter;            // of the dial's square, px
    ImU32 accent;              // value arc and focus ring
    int decimals = 1;          // shown by the value field
    bool whole_steps = false;  // the value is a whole number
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
