#pragma once
// The editor's colours. Written as #RRGGBB; fully opaque unless an alpha is given.
#include <cstdint>

#include <imgui.h>

namespace ui {

constexpr ImU32 rgb(uint32_t hex, uint32_t alpha = 255) {
    return IM_COL32((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF, alpha);
}

// The same colour with its alpha scaled by opacity (0..1).
ImU32 with_opacity(ImU32 colour, float opacity);

inline constexpr ImU32 BG_TOP = rgb(0x141518);       // top of the window gradient
inline constexpr ImU32 BG_BOTTOM = rgb(0x0E0F11);    // bottom of the window gradient; panel fill
inline constexpr ImU32 CARD_TOP = rgb(0x222429);     // top of a card's gradient
inline constexpr ImU32 CARD_BOTTOM = rgb(0x191B1F);  // bottom of a card; window fill; quiet widget fill
inline constexpr ImU32 WELL = rgb(0x090A0B);         // canvas background; deepest background
inline constexpr ImU32 LINE = rgb(0x2C2F35);         // outlines, separators, borders, the 0 dB line
inline constexpr ImU32 GRID = rgb(0x181A1E);         // minor grid, level rule, flat marks of unshaped harmonics
inline constexpr ImU32 INK = rgb(0xE8E9EC);          // main text, title, knob pointer
inline constexpr ImU32 MUTED = rgb(0x8C929C);        // secondary text, captions, the hint line
inline constexpr ImU32 FAINT = rgb(0x464A52);        // faint labels, knob track, inactive marks
inline constexpr ImU32 ACCENT = rgb(0xFF0160);       // header bar, selection, value arcs, shaped bars, output levels
inline constexpr ImU32 ACCENT_HOT = rgb(0xFF3C82);   // the hovered shaped gain bar
inline constexpr ImU32 BAR_OFF = rgb(0x282A2F);      // gain bars of unshaped harmonics
inline constexpr ImU32 EFFECTIVE = rgb(0x7EA7D8);    // the effective-gain line
inline constexpr ImU32 METER_IN = rgb(0xB8C0CC);     // input level bars

}  // namespace ui
