#include "ui/knob.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include <imgui_internal.h>

#include "ui/fonts.hpp"
#include "ui/gradient.hpp"
#include "ui/layout.hpp"
#include "ui/palette.hpp"
#include "ui/text.hpp"
#include "ui/theme.hpp"

namespace ui {
namespace {

constexpr float k_full_sweep_px = 180.0f;   // a drag this far sweeps the whole range
constexpr float k_fine_factor = 0.1f;       // with Shift held
constexpr float k_coarse_step = 1.0f;       // arrow keys
constexpr float k_fine_step = 0.1f;         // arrow keys with Shift
constexpr float k_field_drag_speed = 0.1f;  // value field, per pixel

constexpr float k_start_degrees = 135.0f;  // lower left; the arc runs clockwise over the top
constexpr float k_sweep_degrees = 270.0f;
constexpr int k_arc_points = 65;
constexpr float k_arc_width = 2.5f;

constexpr ImU32 k_shadow = IM_COL32(0, 0, 0, 140);
constexpr ImU32 k_body_top = rgb(0x4E525A);
constexpr ImU32 k_body_bottom = rgb(0x1C1E22);
constexpr ImU32 k_body_rim = rgb(0x0A0B0C);
constexpr ImU32 k_cap_top = rgb(0x2C2F34);
constexpr ImU32 k_cap_bottom = rgb(0x212328);
constexpr ImU32 k_cap_rim = IM_COL32(255, 255, 255, 22);

constexpr float k_large_knob = 100.0f;  // above this diameter the caption grows
constexpr TextStyle k_caption = regular(12.0f);
constexpr TextStyle k_large_caption = regular(14.0f);

// One knob at a time holds keyboard focus; the window remembers which.
const ImGuiID k_focus_key = ImHashStr("knob-focus");
constexpr float k_nothing_kept = std::numeric_limits<float>::quiet_NaN();

ImVec2 on_circle(ImVec2 centre, float radius, float degrees) {
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
}

void paint_arc(ImDrawList& painter, ImVec2 centre, float radius, float fraction, ImU32 colour) {
    ImVec2 points[k_arc_points];
    for (int i = 0; i < k_arc_points; ++i) {
        const float t = fraction * static_cast<float>(i) / static_cast<float>(k_arc_points - 1);
        points[i] = on_circle(centre, radius, k_start_degrees + k_sweep_degrees * t);
    }
    painter.AddPolyline(points, k_arc_points, colour, 0, k_arc_width);
}

void paint_dial(ImDrawList& painter, ImVec2 centre, float value, const KnobSpec& spec, bool focused) {
    const float radius = 0.46f * spec.diameter;
    const float p = std::clamp((value - spec.min) / (spec.max - spec.min), 0.0f, 1.0f);

    paint_arc(painter, centre, radius - 1.5f, 1.0f, FAINT);
    const bool visible_accent = ((spec.accent >> IM_COL32_A_SHIFT) & 0xFF) != 0;
    if (p >= 0.001f && visible_accent) paint_arc(painter, centre, radius - 1.5f, p, spec.accent);

    const float body = radius - 7.0f;
    painter.AddCircleFilled({centre.x, centre.y + 2.0f}, body + 1.0f, k_shadow);
    gradient_disc(painter, centre, body, k_body_top, k_body_bottom);
    painter.AddCircle(centre, body, k_body_rim, 0, 1.0f);

    const float cap = 0.74f * body;
    gradient_disc(painter, centre, cap, k_cap_top, k_cap_bottom);
    painter.AddCircle(centre, cap, k_cap_rim, 0, 1.0f);

    if (!std::isnan(p)) {
        const float angle = k_start_degrees + k_sweep_degrees * p;
        painter.AddLine(on_circle(centre, 0.35f * cap, angle), on_circle(centre, cap - 2.0f, angle), INK, 2.0f);
    }
    if (focused) painter.AddCircle(centre, radius + 2.0f, spec.accent, 0, 1.0f);
}

bool double_clicked_now() {
    const ImGuiIO& io = ImGui::GetIO();
    return io.MouseReleased[ImGuiMouseButton_Left] && io.MouseClickedLastCount[ImGuiMouseButton_Left] >= 2;
}

bool any_mouse_clicked() {
    const ImGuiIO& io = ImGui::GetIO();
    return std::any_of(std::begin(io.MouseClicked), std::end(io.MouseClicked), [](bool b) { return b; });
}

bool key_pressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), true); }

// The arrows step the focused dial instead of moving the keyboard navigation.
void step_with_arrows(float& value, const KnobSpec& spec) {
    const float step = ImGui::GetIO().KeyShift ? k_fine_step : k_coarse_step;
    bool stepped = false;
    for (const ImGuiKey up : {ImGuiKey_UpArrow, ImGuiKey_RightArrow}) {
        if (!key_pressed(up)) continue;
        value = std::fmin(value + step, spec.max);
        stepped = true;
    }
    for (const ImGuiKey down : {ImGuiKey_DownArrow, ImGuiKey_LeftArrow}) {
        if (!key_pressed(down)) continue;
        value = std::fmax(value - step, spec.min);
        stepped = true;
    }
    if (stepped && ImGui::GetCurrentContext()->NavMoveDir != ImGuiDir_None) ImGui::NavMoveRequestCancel();
}

KnobResponse handle_dial(float& value, const KnobSpec& spec) {
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    KnobResponse r;
    r.clicked = ImGui::InvisibleButton("dial", {spec.diameter, spec.diameter});
    const ImGuiID id = ImGui::GetItemID();
    r.hovered = ImGui::IsItemHovered();
    r.dragged = ImGui::IsItemActive();
    if (ImGui::IsItemActivated()) storage.SetInt(k_focus_key, static_cast<int>(id));
    // A click elsewhere, or another control taking the keys (typing into a
    // field, say), ends the dial's focus.
    const ImGuiID active = ImGui::GetActiveID();
    const bool elsewhere = (any_mouse_clicked() && !r.hovered) || (active != 0 && active != id);
    if (elsewhere && storage.GetInt(k_focus_key) == static_cast<int>(id)) storage.SetInt(k_focus_key, 0);
    r.focused = storage.GetInt(k_focus_key) == static_cast<int>(id);

    if (r.dragged) {
        const float f = ImGui::GetIO().KeyShift ? k_fine_factor : 1.0f;
        const float dy = ImGui::GetIO().MouseDelta.y;
        value = std::clamp(value + (spec.max - spec.min) * dy / (-k_full_sweep_px) * f, spec.min, spec.max);
    }
    if (r.clicked && double_clicked_now()) value = spec.default_value;
    if (r.focused) step_with_arrows(value, spec);
    return r;
}

void caption(const KnobSpec& spec) {
    char upper[64];
    std::size_t n = 0;
    for (const char* c = spec.caption; *c != '\0' && n + 1 < sizeof upper; ++c) {
        upper[n++] = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    upper[n] = '\0';
    const TextStyle style = spec.diameter > k_large_knob ? k_large_caption : k_caption;
    centre_next(text_size(upper, upper + n, style).x);
    label({upper, n}, style, MUTED);
}

// ImGui's drag field with the theme's border per state; WELL and an ACCENT
// border while a number is typed into it. A typed number is applied once, when
// the field is left by Enter, Tab or a click elsewhere; Escape drops it.
void value_field(float& value, const KnobSpec& spec) {
    char format[48];
    ImFormatString(format, sizeof format, "%%.%df", spec.decimals);
    std::size_t length = std::strlen(format);
    for (const char* u = spec.unit; u && *u != '\0' && length + 2 < sizeof format; ++u) {
        if (*u == '%') format[length++] = '%';  // a literal percent sign
        format[length++] = *u;
    }
    format[length] = '\0';

    char shown[64];
    const int shown_length = ImFormatString(shown, sizeof shown, format, value);
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const float width = ImGui::CalcTextSize(shown, shown + shown_length).x + 2.0f * padding.x;

    // Whether a number was being typed is kept across frames: the field may be
    // left before it is drawn again (Tab, a click elsewhere), and the typed
    // number still counts then.
    const ImGuiID id = ImGui::GetID("##value");
    const ImGuiID typed_key = ImGui::GetID("##typed");
    const ImGuiID typing_key = ImGui::GetID("##typing");
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const bool was_typing = storage.GetBool(typing_key);
    const bool typing = ImGui::TempInputIsActive(id);
    float typed = was_typing ? storage.GetFloat(typed_key, value) : value;
    if (typing) ImGui::PushStyleColor(ImGuiCol_FrameBg, WELL);
    centre_next(width);
    ImGui::SetNextItemWidth(width);
    ImGui::DragFloat("##value", &typed, k_field_drag_speed, spec.min, spec.max, format, ImGuiSliderFlags_AlwaysClamp);
    if (typing) ImGui::PopStyleColor();
    const bool still_typing = ImGui::TempInputIsActive(id);
    const bool cancelled = was_typing && key_pressed(ImGuiKey_Escape);
    if (!still_typing && !cancelled) value = typed;
    storage.SetBool(typing_key, still_typing);
    storage.SetFloat(typed_key, typed);
    const ImU32 border = typing ? ACCENT : widget_look(last_item_state()).border;
    const WidgetLook look = widget_look(WidgetState::Inactive);
    ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), border, look.rounding, 0,
                                        1.0f);
}

}  // namespace

KnobResponse knob(float& value, const KnobSpec& spec) {
    ImGui::PushID(spec.caption);
    ImGui::BeginGroup();
    // A whole-step knob turns the value it kept while that still rounds to the one given.
    const ImGuiID unrounded_key = ImGui::GetID("##unrounded");
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    float turned = value;
    if (spec.whole_steps) {
        const float kept = storage.GetFloat(unrounded_key, k_nothing_kept);
        if (std::round(kept) == value) turned = kept;
    }
    centre_next(spec.diameter);
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    const KnobResponse response = handle_dial(turned, spec);
    const ImVec2 centre{top_left.x + spec.diameter * 0.5f, top_left.y + spec.diameter * 0.5f};
    if (ImGui::IsItemVisible()) paint_dial(*ImGui::GetWindowDrawList(), centre, turned, spec, response.focused);
    caption(spec);
    value_field(turned, spec);
    if (spec.whole_steps) {
        storage.SetFloat(unrounded_key, turned);
        value = std::round(turned);
    } else {
        value = turned;
    }
    ImGui::EndGroup();
    ImGui::PopID();
    return response;
}

}  // namespace ui
