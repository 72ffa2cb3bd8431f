/*
 * Scales a packed colour's alpha by an opacity and keeps its colour channels; alpha 200 at 0.5
 * gives 100.
 */
#include "ui/palette.hpp"

#include <cmath>

namespace ui {

ImU32 with_opacity(ImU32 colour, float opacity) {
    const float alpha = static_cast<float>((colour >> IM_COL32_A_SHIFT) & 0xFF);
    const auto scaled = static_cast<ImU32>(std::round(alpha * opacity));
    return (colour & ~IM_COL32_A_MASK) | (scaled << IM_COL32_A_SHIFT);
}

}  // namespace ui
