#pragma once
// Input from the native window, queued between editor frames and handed to
// Dear ImGui's io at the start of the next one. The toolkit polls button
// states and the pointer once per frame, so a press and its release within
// one frame would cancel out, a press followed by moves would land where the
// pointer ended up, and a drag released in the frame of its last move would
// lose that move. The queue hands over at most one change of each button or
// key per frame, no pointer move after a change of buttons or keys, no
// release after a move, and keeps the rest for the frames that follow.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct ImGuiIO;

namespace window {

// The keys the editor's widgets use, in the editor's own numbering: the index
// into io.KeysDown that io.KeyMap points at.
enum class Key : uint8_t {
    Tab,
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Home,
    End,
    Insert,
    Delete,
    Backspace,
    Space,
    Enter,
    Escape,
    KeypadEnter,
    A,
    C,
    V,
    X,
    Y,
    Z,
    Count
};

inline constexpr std::size_t k_key_count = static_cast<std::size_t>(Key::Count);

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool super = false;
    friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

enum class MouseButton : uint8_t { Left, Right, Middle };
inline constexpr std::size_t k_button_count = 3;

struct InputEvent {
    enum class Kind : uint8_t {
        PointerMove,
        PointerLeave,
        Button,
        Wheel,
        Key,
        Character,
        Modifiers,    // a modifier key alone changed
        FocusLost,    // every key and modifier is up
        CaptureLost,  // every pointer button is up
    };

    Kind kind = Kind::PointerMove;
    float x = 0.0f, y = 0.0f;  // PointerMove: window pixels; Wheel: notches (x right, y up)
    MouseButton button = MouseButton::Left;
    Key key = Key::Count;
    bool down = false;       // Button and Key
    uint32_t character = 0;  // Character: a Unicode code point
    Modifiers modifiers;     // held after this event (not for the two losses)

    static InputEvent pointer_move(float x, float y, Modifiers m);
    static InputEvent pointer_leave();
    static InputEvent mouse_button(MouseButton b, bool down, Modifiers m);
    static InputEvent wheel(float right, float up, Modifiers m);
    static InputEvent key_change(Key k, bool down, Modifiers m);
    static InputEvent text(uint32_t code_point, Modifiers m);
    static InputEvent modifiers_changed(Modifiers m);
    static InputEvent focus_lost();
    static InputEvent capture_lost();
};

class InputQueue {
public:
    // Points io.KeyMap at the editor's key numbering; once per context.
    static void map_keys(ImGuiIO& io);

    void push(const InputEvent& event) { events_.push_back(event); }
    bool empty() const { return events_.empty(); }
    // Pointer button held according to the events handed over so far.
    bool any_button_down() const { return buttons_down_ != 0; }

    // Hands queued events to io in arrival order, positions divided by
    // `scale` (window pixels per logical pixel), and stops where the next
    // event must wait for a new frame; true when events are left.
    bool apply(ImGuiIO& io, float scale);

private:
    // What the current frame has already changed.
    struct Changed {
        std::array<bool, k_button_count> buttons;
        std::array<bool, k_key_count> keys;
        bool any_button;
        bool any_key;
        bool pointer;
        bool wheel;
    };
    // Hands one event to io; false when it must wait for the next frame.
    bool take(const InputEvent& event, ImGuiIO& io, float scale, Changed& changed);

    std::vector<InputEvent> events_;
    unsigned buttons_down_ = 0;  // one bit per MouseButton
};

}  // namespace window
