/*
 * Paints vertical two-colour gradients: rectangles through ImGui's multi-colour fill, and discs as
 * hand-built triangle fans. Each fan vertex gets a colour mixed by its height within the disc. The
 * vertices and indices are reserved together before being written.
 */
#include "ui/gradient.hpp"

#include <cmath>
#include <numbers>

namespace ui {
namespace {

constexpr int k_disc_segments = 48;

float channel(ImU32 colour, int shift) { return static_cast<float>((colour >> shift) & 0xFF); }

// Each channel interpolated and rounded to the nearest integer; opaque.
ImU32 mix(ImU32 a, ImU32 b, float t) {
    auto lerp = [&](int shift) {
        const float va = channel(a, shift);
        return static_cast<ImU32>(std::round(va + (channel(b, shift) - va) * t));
    };
    return IM_COL32(lerp(IM_COL32_R_SHIFT), lerp(IM_COL32_G_SHIFT), lerp(IM_COL32_B_SHIFT), 255);
}

}  // namespace

void gradient_rect(ImDrawList& painter, ImVec2 min, ImVec2 max, ImU32 top, ImU32 bottom) {
    // Corners go top-left, top-right, bottom-right, bottom-left, so both top corners take `top`.
    painter.AddRectFilledMultiColor(min, max, top, top, bottom, bottom);
}

void gradient_disc(ImDrawList& painter, ImVec2 centre, float radius, ImU32 top, ImU32 bottom) {
    if (!(radius > 0.0f)) return;
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    // 49 rim vertices; the last one, at angle 2π, lands on the first, which closes the fan.
    const int rim_count = k_disc_segments + 1;
    // 144 indices for 48 triangles, and 50 vertices including the centre.
    painter.PrimReserve(k_disc_segments * 3, rim_count + 1);
    const auto first = static_cast<ImDrawIdx>(painter._VtxCurrentIdx);
    // The centre takes the halfway colour, matching its height within the disc.
    painter.PrimWriteVtx(centre, uv, mix(top, bottom, 0.5f));
    for (int i = 0; i < rim_count; ++i) {
        const float angle = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / k_disc_segments;
        const ImVec2 rim{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
        // 0 at the disc's top edge, 1 at its bottom edge.
        const float t = (rim.y - (centre.y - radius)) / (2.0f * radius);
        painter.PrimWriteVtx(rim, uv, mix(top, bottom, t));
    }
    for (int i = 0; i < k_disc_segments; ++i) {
        // Each triangle joins the centre to two neighbouring rim vertices.
        painter.PrimWriteIdx(first);
        painter.PrimWriteIdx(static_cast<ImDrawIdx>(first + 1 + i));
        painter.PrimWriteIdx(static_cast<ImDrawIdx>(first + 2 + i));
    }
}

}  // namespace ui
