/*
 * Turns platform input events into Dear ImGui's per-frame IO state. The InputEvent factories build
 * the events a window posts. InputQueue::apply feeds as many queued events as one frame may take,
 * stops at the first that would clash with a change already made this frame, and leaves the rest
 * for later frames. Its Changed record starts fresh on each apply call, while buttons_down_
 * carries the held-button mask from frame to frame.
 */
#include "window/input_queue.hpp"

#include <array>
#include <cfloat>

#include <imgui.h>

namespace window {
namespace {

// Pairs each ImGui named key with the Key whose index io.KeysDown uses; map_keys copies it into
// io.KeyMap.
constexpr std::array<std::pair<ImGuiKey, Key>, k_key_count> k_key_map{{
    {ImGuiKey_Tab, Key::Tab},
    {ImGuiKey_LeftArrow, Key::Left},
    {ImGuiKey_RightArrow, Key::Right},
    {ImGuiKey_UpArrow, Key::Up},
    {ImGuiKey_DownArrow, Key::Down},
    {ImGuiKey_PageUp, Key::PageUp},
    {ImGuiKey_PageDown, Key::PageDown},
    {ImGuiKey_Home, Key::Home},
    {ImGuiKey_End, Key::End},
    {ImGuiKey_Insert, Key::Insert},
    {ImGuiKey_Delete, Key::Delete},
    {ImGuiKey_Backspace, Key::Backspace},
    {ImGuiKey_Space, Key::Space},
    {ImGuiKey_Enter, Key::Enter},
    {ImGuiKey_Escape, Key::Escape},
    {ImGuiKey_KeyPadEnter, Key::KeypadEnter},
    {ImGuiKey_A, Key::A},
    {ImGuiKey_C, Key::C},
    {ImGuiKey_V, Key::V},
    {ImGuiKey_X, Key::X},
    {ImGuiKey_Y, Key::Y},
    {ImGuiKey_Z, Key::Z},
}};

// Key and MouseButton values serve directly as indices into io.KeysDown and io.MouseDown.
int key_index(Key key) { return static_cast<int>(key); }
int button_index(MouseButton button) { return static_cast<int>(button); }

void set_modifiers(ImGuiIO& io, const Modifiers& m) {
    io.KeyShift = m.shift;
    io.KeyCtrl = m.ctrl;
    io.KeyAlt = m.alt;
    io.KeySuper = m.super;
}

}  // namespace

InputEvent InputEvent::pointer_move(float x, float y, Modifiers m) {
    InputEvent e{.kind = Kind::PointerMove, .x = x, .y = y};
    e.modifiers = m;
    return e;
}

InputEvent InputEvent::pointer_leave() { return {.kind = Kind::PointerLeave}; }

InputEvent InputEvent::mouse_button(MouseButton b, bool down, Modifiers m) {
    InputEvent e{.kind = Kind::Button, .button = b, .down = down};
    e.modifiers = m;
    return e;
}

InputEvent InputEvent::wheel(float right, float up, Modifiers m) {
    InputEvent e{.kind = Kind::Wheel, .x = right, .y = up};
    e.modifiers = m;
    return e;
}

InputEvent InputEvent::key_change(Key k, bool down, Modifiers m) {
    InputEvent e{.kind = Kind::Key, .key = k, .down = down};
    e.modifiers = m;
    return e;
}

InputEvent InputEvent::text(uint32_t code_point, Modifiers m) {
    InputEvent e{.kind = Kind::Character, .character = code_point};
    e.modifiers = m;
    return e;
}

InputEvent InputEvent::modifiers_changed(Modifiers m) {
    InputEvent e{.kind = Kind::Modifiers};
    e.modifiers = m;
    return e;
}

InputEvent InputEvent::focus_lost() { return {.kind = Kind::FocusLost}; }
InputEvent InputEvent::capture_lost() { return {.kind = Kind::CaptureLost}; }

void InputQueue::map_keys(ImGuiIO& io) {
    for (const auto& [imgui_key, key] : k_key_map) io.KeyMap[imgui_key] = key_index(key);
}

// Takes events from the front while take() accepts them, then erases only those, and returns true
// when some were held back so that the caller asks for another frame. For example, press, move and
// release queued together take three frames: the move is refused because a button changed, and in
// the next frame the release is refused because the pointer moved.
bool InputQueue::apply(ImGuiIO& io, float scale) {
    Changed changed{};
    std::size_t taken = 0;
    while (taken < events_.size() && take(events_[taken], io, scale, changed)) ++taken;
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(taken));
    return !events_.empty();
}

bool InputQueue::take(const InputEvent& e, ImGuiIO& io, float scale, Changed& changed) {
    switch (e.kind) {
        case InputEvent::Kind::PointerMove:
            // A press and the moves after it in separate frames, so the press
            // lands where it was made (a drag starts on its widget).
            if (changed.any_button || changed.any_key || changed.wheel) return false;
            // The event is in window pixels and io in logical ones, for example x 300 at scale 1.5
            // is 200; a move to the same spot sets no flag and so holds back no release.
            if (io.MousePos.x != e.x / scale || io.MousePos.y != e.y / scale) changed.pointer = true;
            io.MousePos = ImVec2(e.x / scale, e.y / scale);
            break;
        case InputEvent::Kind::PointerLeave:
            // A drag keeps its pointer outside the window (the window system
            // routes it to us until the button is released).
            if (buttons_down_ == 0) io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
            return true;
        case InputEvent::Kind::Button: {
            const int b = button_index(e.button);
            // An event that repeats the button's current state changes nothing and is always
            // taken.
            if (io.MouseDown[b] != e.down) {
                // A release after the pointer moved waits for a frame of its
                // own, so a drag takes its last movement before it ends.
                if (changed.buttons[b] || changed.wheel || (!e.down && changed.pointer)) return false;
                changed.buttons[b] = true;
                changed.any_button = true;
                io.MouseDown[b] = e.down;
                // One bit per button index, so bit b set means button b is held.
                buttons_down_ = e.down ? buttons_down_ | (1u << b) : buttons_down_ & ~(1u << b);
            }
            break;
        }
        case InputEvent::Kind::Wheel:
            // Scrolling waits for a frame without pointer or button changes; wheel events in a row
            // add up within one frame.
            if (changed.pointer || changed.any_button) return false;
            io.MouseWheelH += e.x;
            io.MouseWheel += e.y;
            changed.wheel = true;
            break;
        case InputEvent::Kind::Key: {
            const int k = key_index(e.key);
            // A press of a held key is an auto-repeat: the toolkit repeats by itself.
            if (io.KeysDown[k] != e.down) {
                // A second change of the same key in one frame, such as a press and release
                // delivered together, waits so that ImGui sees the key down for at least one
                // frame.
                if (changed.keys[k]) return false;
                changed.keys[k] = true;
                changed.any_key = true;
                io.KeysDown[k] = e.down;
            }
            break;
        }
        // Characters never hold the queue back, so a burst of typing lands in one frame.
        case InputEvent::Kind::Character: io.AddInputCharacter(e.character); break;
        case InputEvent::Kind::Modifiers: break;
        case InputEvent::Kind::FocusLost:
            // Clears every key and modifier, since their releases go to whichever window has focus
            // now.
            for (std::size_t k = 0; k < k_key_count; ++k) io.KeysDown[k] = false;
            set_modifiers(io, {});
            return true;
        case InputEvent::Kind::CaptureLost:
            // Clears every button, as no button-up will reach this window after capture moved
            // elsewhere.
            for (std::size_t b = 0; b < k_button_count; ++b) io.MouseDown[b] = false;
            buttons_down_ = 0;
            return true;
    }
    // Each accepted event that reaches here carries the modifiers in force, so a Modifiers event
    // needs no handling beyond this line.
    set_modifiers(io, e.modifiers);
    return true;
}

}  // namespace window
