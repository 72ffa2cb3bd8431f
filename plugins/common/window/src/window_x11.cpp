// The editor window on Linux: an X11 child window of the host's window, on a
// display connection of our own, drawn through GLX.
#include <array>
#include <optional>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include "glx_context.hpp"
#include "native_window.hpp"

namespace window {
namespace {

// Runs an editor window inside a host-supplied X11 parent, on a private display connection, with
// drawing done through a GLX context. NativeWindow::open fills a State, and State::create makes
// the child window, maps it and builds the GL context. The host then calls pump or pump_queued,
// which route each event through State::handle into WindowHandler callbacks. Every request that
// touches the window runs under an ErrorTrap, and the gone flag, set on DestroyNotify, makes later
// calls skip the window. The event mask asks for structure and visibility notices, which drive the
// size, gone and hidden fields, and for pointer, key and focus input.
constexpr long k_event_mask = ExposureMask | StructureNotifyMask | PointerMotionMask | ButtonPressMask |
                              ButtonReleaseMask | KeyPressMask | KeyReleaseMask | EnterWindowMask | LeaveWindowMask |
                              FocusChangeMask | VisibilityChangeMask;

// Xlib hands a failed request to one handler for the whole process, and the
// default handler ends the process. The host may destroy its window, and ours
// with it, whenever it likes, so our requests run with a handler that only
// notes the failure; the host's handler is back in place afterwards.
class ErrorTrap {
public:
    // Syncing before installing the handler sends errors from earlier requests to the previous
    // handler, so only requests made under this trap can set failed_.
    explicit ErrorTrap(Display* display) : display_(display) {
        XSync(display_, False);
        failed_ = false;
        previous_ = XSetErrorHandler(&note);
    }
    // The final sync collects errors for requests still in flight, so they are noted here and not
    // passed to the restored handler.
    ~ErrorTrap() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Xlib reports errors asynchronously, so the sync makes the result cover every request sent so
    // far, not just those the server has already answered.
    bool failed() {
        XSync(display_, False);
        return failed_;
    }

private:
    static int note(Display*, XErrorEvent*) {
        failed_ = true;
        return 0;
    }
    // One flag per thread, shared by every trap on that thread, because the handler is a plain
    // function with no way to reach a particular trap.
    static inline thread_local bool failed_ = false;
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*);
};

struct KeyBinding {
    KeySym symbol;
    Key key;
};
constexpr std::array<KeyBinding, 24> k_keys{{
    {XK_Tab, Key::Tab},
    {XK_ISO_Left_Tab, Key::Tab},
    {XK_Left, Key::Left},
    {XK_Right, Key::Right},
    {XK_Up, Key::Up},
    {XK_Down, Key::Down},
    {XK_Page_Up, Key::PageUp},
    {XK_Page_Down, Key::PageDown},
    {XK_Home, Key::Home},
    {XK_End, Key::End},
    {XK_Insert, Key::Insert},
    {XK_Delete, Key::Delete},
    {XK_BackSpace, Key::Backspace},
    {XK_space, Key::Space},
    {XK_Return, Key::Enter},
    {XK_Escape, Key::Escape},
    {XK_KP_Enter, Key::KeypadEnter},
    {XK_a, Key::A},
    {XK_c, Key::C},
    {XK_v, Key::V},
    {XK_x, Key::X},
    {XK_y, Key::Y},
    {XK_z, Key::Z},
    {XK_KP_Tab, Key::Tab},
}};

// Linear search over the table; the first matching symbol wins, and a symbol not in the table
// gives nullopt.
std::optional<Key> key_of(KeySym symbol) {
    for (const KeyBinding& k : k_keys) {
        if (k.symbol == symbol) return k.key;
    }
    return std::nullopt;
}

// Mod1 is read as Alt and Mod4 as Super, which is the usual X modifier mapping.
Modifiers modifiers_of(unsigned state) {
    return {.shift = (state & ShiftMask) != 0,
            .ctrl = (state & ControlMask) != 0,
            .alt = (state & Mod1Mask) != 0,
            .super = (state & Mod4Mask) != 0};
}

// The state of a key event is the one before it; a modifier key changes it.
Modifiers modifiers_after(const XKeyEvent& event, KeySym symbol) {
    // For example, pressing Shift_L alone arrives with ShiftMask clear in state, so the switch
    // sets shift to true; its release arrives with the mask set and sets shift to false.
    Modifiers m = modifiers_of(event.state);
    const bool down = event.type == KeyPress;
    switch (symbol) {
        case XK_Shift_L:
        case XK_Shift_R: m.shift = down; break;
        case XK_Control_L:
        case XK_Control_R: m.ctrl = down; break;
        case XK_Alt_L:
        case XK_Alt_R:
        case XK_Meta_L:
        case XK_Meta_R: m.alt = down; break;
        case XK_Super_L:
        case XK_Super_R: m.super = down; break;
        default: break;
    }
    return m;
}

bool is_modifier(KeySym symbol) { return IsModifierKey(symbol); }

// The shape of each Cursor, in its order.
constexpr std::array<unsigned, 9> k_cursor_shapes{XC_left_ptr,
                                                  XC_xterm,
                                                  XC_fleur,
                                                  XC_sb_v_double_arrow,
                                                  XC_sb_h_double_arrow,
                                                  XC_bottom_left_corner,
                                                  XC_bottom_right_corner,
                                                  XC_hand2,
                                                  XC_X_cursor};

// Tells a host that embeds through the XEmbed protocol (a GTK socket, as in
// Ardour) that the window wants to be shown: such a host redirects the
// window's own map request and maps it only when this says so.
void announce_xembed_mapped(Display* display, Window window) {
    const Atom info = XInternAtom(display, "_XEMBED_INFO", False);
    constexpr long k_protocol_version = 0;
    constexpr long k_mapped = 1;
    const long data[2] = {k_protocol_version, k_mapped};
    // Xlib takes format-32 property data as an array of long, whatever the width of long on the
    // platform.
    XChangeProperty(display, window, info, info, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(data), 2);
}

}  // namespace

// Owns every X resource of one window; NativeWindow holds it through a unique_ptr, so it outlives
// any partial setup and the destructor cleans up.
struct NativeWindow::State {
    Display* display = nullptr;
    VisualInfo visual;
    Colormap colormap = None;
    Window parent = None;
    Window window = None;
    Window focus_before = None;  // had the keyboard before take_keyboard()
    std::unique_ptr<GlxContext> gl;
    WindowHandler* handler = nullptr;
    PixelSize size;
    bool gone = false;   // destroyed with the host's window
    bool hidden = true;  // not mapped yet, unmapped, or fully covered (also when an ancestor is unmapped)
    // Starts as Arrow without defining a cursor, so until another shape is chosen the window shows
    // the cursor it inherits from its parent.
    Cursor cursor = Cursor::Arrow;
    // Font cursors are created lazily on first use, indexed like k_cursor_shapes, and freed in the
    // destructor; None marks a cursor not created yet.
    std::array<::Cursor, k_cursor_shapes.size()> cursors{};

    ~State();
    bool create(Window parent);
    void handle(XEvent& event);
    void handle_key(XKeyEvent& event);
    void handle_button(const XButtonEvent& event);
    void give_back_keyboard();
};

bool needs_host_timer() { return true; }

namespace {

// Up to `count` 32-bit items of a root window property (Xlib gives them as long).
std::vector<long> cardinals(Display* display, Window root, const char* name, long count) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Passing True returns None when the atom has never been interned, meaning no window manager
    // publishes this property, so no request is made.
    const Atom property = XInternAtom(display, name, True);
    if (property == None || XGetWindowProperty(display, root, property, 0, count, False, XA_CARDINAL, &type, &format,
                                               &items, &after, &data) != Success) {
        return {};
    }
    std::vector<long> values;
    // Values are kept only if the property really is 32-bit CARDINAL; any other type yields an
    // empty vector, but data is still freed.
    if (data != nullptr && type == XA_CARDINAL && format == 32) {
        const auto* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + items);
    }
    if (data != nullptr) XFree(data);
    return values;
}

}  // namespace

std::optional<PixelSize> work_area(const clap_window_t* parent) {
    // Uses a short-lived connection of its own, closed before returning, so no window has to exist
    // yet.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return std::nullopt;
    std::optional<PixelSize> area;
    {
        ErrorTrap trap(display);
        Screen* screen = DefaultScreenOfDisplay(display);
        XWindowAttributes attributes{};
        // The parent's screen is used when its attributes can be read; a bad parent id is caught
        // by the trap and falls back to the default screen.
        if (parent != nullptr && XGetWindowAttributes(display, static_cast<Window>(parent->x11), &attributes) != 0 &&
            !trap.failed()) {
            screen = attributes.screen;
        }
        const Window root = RootWindowOfScreen(screen);
        area = PixelSize{static_cast<uint32_t>(WidthOfScreen(screen)), static_cast<uint32_t>(HeightOfScreen(screen))};
        // x, y, width and height for each desktop, up to the current one.
        const std::vector<long> current = cardinals(display, root, "_NET_CURRENT_DESKTOP", 1);
        const long desktop = current.empty() ? 0 : current.front();
        const std::vector<long> areas = cardinals(display, root, "_NET_WORKAREA", 4 * (desktop + 1));
        // For example, current desktop 2 asks for 12 values, sets at to 8 and reads the width and
        // height from areas[10] and areas[11]. If the property is missing or short, the full
        // screen size stays.
        const auto at = static_cast<std::size_t>(4 * desktop);
        if (desktop >= 0 && areas.size() >= at + 4 && areas[at + 2] > 0 && areas[at + 3] > 0) {
            area = PixelSize{static_cast<uint32_t>(areas[at + 2]), static_cast<uint32_t>(areas[at + 3])};
        }
    }
    XCloseDisplay(display);
    return area;
}

std::unique_ptr<NativeWindow> NativeWindow::open(const clap_window_t& parent, PixelSize size, WindowHandler& handler) {
    auto state = std::make_unique<State>();
    state->handler = &handler;
    state->size = size;
    state->display = XOpenDisplay(nullptr);
    // On failure the State is destroyed here, and its destructor frees whatever create had already
    // made and closes the display.
    if (state->display == nullptr || !state->create(static_cast<Window>(parent.x11))) return nullptr;
    return std::unique_ptr<NativeWindow>(new NativeWindow(std::move(state)));
}

bool NativeWindow::State::create(Window parent_window) {
    parent = parent_window;
    // Auto-repeat as repeated presses without releases in between.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    const int screen = DefaultScreen(display);
    visual = choose_gl_visual(display, screen);
    if (!visual) return false;

    ErrorTrap trap(display);
    // A window whose visual may differ from its parent's needs its own colormap and an explicit
    // border pixel, or the X server rejects it with BadMatch.
    colormap = XCreateColormap(display, RootWindow(display, screen), visual->visual, AllocNone);
    XSetWindowAttributes attributes{};
    attributes.colormap = colormap;
    attributes.border_pixel = 0;
    // With no background pixmap, the server does not clear exposed areas before GL redraws them,
    // which avoids flashes of background.
    attributes.background_pixmap = None;
    attributes.event_mask = k_event_mask;
    window = XCreateWindow(display, parent, 0, 0, size.width, size.height, 0, visual->depth, InputOutput,
                           visual->visual, CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
    if (trap.failed()) {
        window = None;  // the parent does not exist
        return false;
    }
    // The property is set before the map request, so an XEmbed host sees it when it intercepts
    // that request.
    announce_xembed_mapped(display, window);
    XMapWindow(display, window);
    gl = GlxContext::create(display, *visual);
    // A GL context failure or any error from the map leaves create returning false, and the
    // destructor releases the partial state.
    return gl != nullptr && !trap.failed();
}

NativeWindow::State::~State() {
    if (display == nullptr) return;
    {
        ErrorTrap trap(display);
        // The GL context goes first, while the window and display still exist; the window is not
        // destroyed again once the host has destroyed it.
        gl.reset();
        if (window != None && !gone) XDestroyWindow(display, window);
        for (::Cursor c : cursors) {
            if (c != None) XFreeCursor(display, c);
        }
        if (colormap != None) XFreeColormap(display, colormap);
    }
    // The visual is released before the connection it was obtained from is closed.
    visual.reset();
    XCloseDisplay(display);
}

NativeWindow::NativeWindow(std::unique_ptr<State> state) : state_(std::move(state)) {}
NativeWindow::~NativeWindow() = default;

void NativeWindow::pump() {
    State& s = *state_;
    ErrorTrap trap(s.display);
    // XPending flushes output and reads whatever is available on the socket, so this drains both
    // new and already-queued events.
    while (XPending(s.display) > 0) {
        XEvent event;
        XNextEvent(s.display, &event);
        s.handle(event);
    }
}

void NativeWindow::pump_queued() {
    State& s = *state_;
    ErrorTrap trap(s.display);
    // QueuedAlready looks only at Xlib's local queue and never reads the socket, so this handles
    // just what earlier calls have already fetched.
    while (XEventsQueued(s.display, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(s.display, &event);
        s.handle(event);
    }
}

void NativeWindow::request_draw() {}

void NativeWindow::State::handle(XEvent& event) {
    // Only events for this window are handled; everything else on the connection is dropped.
    if (event.xany.window != window) return;
    switch (event.type) {
        case Expose:
            // Expose events come in runs, and count 0 marks the last one, so a run triggers one
            // draw.
            if (event.xexpose.count == 0) handler->draw();
            break;
        case ConfigureNotify: {
            const PixelSize now{static_cast<uint32_t>(event.xconfigure.width),
                                static_cast<uint32_t>(event.xconfigure.height)};
            // resize() stores the new size before asking the server, so the ConfigureNotify that
            // follows matches and does not call resized back.
            if (now != size) {
                size = now;
                handler->resized(now);
            }
            break;
        }
        case DestroyNotify: gone = true; break;
        case UnmapNotify: hidden = true; break;
        case MapNotify: hidden = false; break;
        // Partially obscured and unobscured both count as shown.
        case VisibilityNotify: hidden = event.xvisibility.state == VisibilityFullyObscured; break;
        case MotionNotify:
            handler->input(InputEvent::pointer_move(static_cast<float>(event.xmotion.x),
                                                    static_cast<float>(event.xmotion.y),
                                                    modifiers_of(event.xmotion.state)));
            break;
        case EnterNotify:
            // Entering is reported as a move, so the handler learns the pointer position without
            // waiting for motion.
            handler->input(InputEvent::pointer_move(static_cast<float>(event.xcrossing.x),
                                                    static_cast<float>(event.xcrossing.y),
                                                    modifiers_of(event.xcrossing.state)));
            break;
        case LeaveNotify: handler->input(InputEvent::pointer_leave()); break;
        case ButtonPress:
        case ButtonRelease: handle_button(event.xbutton); break;
        case KeyPress:
        case KeyRelease: handle_key(event.xkey); break;
        case FocusOut: handler->input(InputEvent::focus_lost()); break;
        default: break;
    }
}

void NativeWindow::State::handle_button(const XButtonEvent& event) {
    const bool down = event.type == ButtonPress;
    const Modifiers m = modifiers_of(event.state);
    const auto x = static_cast<float>(event.x);
    const auto y = static_cast<float>(event.y);
    // The position is sent first, so the handler knows where a button or wheel event happened.
    handler->input(InputEvent::pointer_move(x, y, m));
    // A click leaves the keyboard with the host: its shortcuts keep working.
    switch (event.button) {
        case Button1: handler->input(InputEvent::mouse_button(MouseButton::Left, down, m)); break;
        case Button2: handler->input(InputEvent::mouse_button(MouseButton::Middle, down, m)); break;
        case Button3: handler->input(InputEvent::mouse_button(MouseButton::Right, down, m)); break;
        // The wheel comes as presses (and releases) of buttons 4 to 7.
        case Button4:
            // Only presses count, so each wheel notch gives one event: button 4 is +1 vertical, 5
            // is -1, 6 is -1 horizontal and 7 is +1.
            if (down) handler->input(InputEvent::wheel(0.0f, 1.0f, m));
            break;
        case Button5:
            if (down) handler->input(InputEvent::wheel(0.0f, -1.0f, m));
            break;
        case 6:
            if (down) handler->input(InputEvent::wheel(-1.0f, 0.0f, m));
            break;
        case 7:
            if (down) handler->input(InputEvent::wheel(1.0f, 0.0f, m));
            break;
        default: break;
    }
}

void NativeWindow::State::handle_key(XKeyEvent& event) {
    // Index 0 is the unshifted symbol, so Shift+A still gives XK_a and matches the lowercase table
    // entries; shift is carried in the modifiers.
    const KeySym symbol = XLookupKeysym(&event, 0);
    const Modifiers m = modifiers_after(event, symbol);
    const bool down = event.type == KeyPress;
    // A modifier key produces only a modifiers change, never a key or text event.
    if (is_modifier(symbol)) {
        handler->input(InputEvent::modifiers_changed(m));
        return;
    }
    const std::optional<Key> key = key_of(symbol);
    if (key) handler->input(InputEvent::key_change(*key, down, m));
    if (!down) return;
    // Escape, with no text field or popup to close, hands the keyboard back.
    const KeyUse use = handler->key_use();
    // key is an optional, and a nullopt compares unequal to Escape.
    if (key == Key::Escape && !use.typing && !use.popup) give_back_keyboard();
    // Typed text, in Latin-1 as Xlib gives it without an input method.
    std::array<char, 16> text{};
    KeySym typed = NoSymbol;
    const int length = XLookupString(&event, text.data(), static_cast<int>(text.size()), &typed, nullptr);
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
        // Control characters below 0x20 and DEL are dropped: Ctrl+C gives byte 0x03 and Return
        // gives 0x0d, and both arrive only as key events.
        if (c >= 0x20 && c != 0x7f) handler->input(InputEvent::text(c, m));
    }
}

void NativeWindow::resize(PixelSize size) {
    State& s = *state_;
    // Nothing is sent for an unchanged size or after the host has destroyed the window.
    if (size == s.size || s.gone) return;
    s.size = size;
    ErrorTrap trap(s.display);
    XResizeWindow(s.display, s.window, size.width, size.height);
}

PixelSize NativeWindow::size() const { return state_->size; }

void NativeWindow::set_visible(bool visible) {
    State& s = *state_;
    if (s.gone) return;
    ErrorTrap trap(s.display);
    if (visible) {
        XMapWindow(s.display, s.window);
    } else {
        XUnmapWindow(s.display, s.window);
    }
}

std::optional<double> NativeWindow::system_scale() const { return std::nullopt; }

void NativeWindow::take_keyboard() {
    State& s = *state_;
    if (s.gone) return;
    ErrorTrap trap(s.display);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(s.display, &focus, &revert);
    // If the window already has focus, focus_before is left alone, so a repeat call cannot
    // overwrite the saved window with our own.
    if (focus == s.window) return;
    s.focus_before = focus;
    // RevertToParent sends focus to the parent if this window becomes unviewable while it holds
    // the keyboard.
    XSetInputFocus(s.display, s.window, RevertToParent, CurrentTime);
}

void NativeWindow::give_back_keyboard() { state_->give_back_keyboard(); }

// To the window that had the keyboard, or else the host's; only while we hold it.
void NativeWindow::State::give_back_keyboard() {
    if (gone) return;
    ErrorTrap trap(display);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus != window) return;
    // None is 0 and PointerRoot is 1, so only a real window id counts as a saved window; otherwise
    // focus goes to the host's parent window.
    const Window target = focus_before > PointerRoot ? focus_before : parent;
    focus_before = None;
    XSetInputFocus(display, target, RevertToParent, CurrentTime);
    // If the saved window has vanished meanwhile, the failed request is caught, and focus falls
    // back to the parent.
    if (trap.failed()) XSetInputFocus(display, parent, RevertToParent, CurrentTime);
}

// The connection's socket, which a host can poll to know when to call pump.
int NativeWindow::event_fd() const { return ConnectionNumber(state_->display); }

bool NativeWindow::shown() const { return !state_->gone && !state_->hidden; }

void NativeWindow::set_cursor(Cursor cursor) {
    State& s = *state_;
    if (cursor == s.cursor || s.gone) return;
    s.cursor = cursor;
    const auto index = static_cast<std::size_t>(cursor);
    // The chosen cursor is recorded even when its index falls outside the table.
    if (index >= s.cursors.size()) return;
    ErrorTrap trap(s.display);
    if (s.cursors[index] == None) s.cursors[index] = XCreateFontCursor(s.display, k_cursor_shapes[index]);
    XDefineCursor(s.display, s.window, s.cursors[index]);
}

bool NativeWindow::begin_gl() {
    State& s = *state_;
    if (s.gone) return false;
    ErrorTrap trap(s.display);
    // The trap also catches X errors when the window was destroyed without a DestroyNotify having
    // been handled yet.
    const bool current = s.gl->make_current(s.window);
    if (!trap.failed() && current) return true;
    // On failure, gl->restore() runs here, the same call end_gl makes.
    s.gl->restore();
    return false;
}

void NativeWindow::present() {
    State& s = *state_;
    ErrorTrap trap(s.display);
    // Run under a trap because the host may have destroyed the window since begin_gl.
    s.gl->swap(s.window);
}

void NativeWindow::end_gl() { state_->gl->restore(); }

}  // namespace window
