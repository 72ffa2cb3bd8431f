// The editor window on Windows: a Win32 child window of the host's window,
// drawn through WGL. The host's message loop delivers its messages; a timer
// of its own ticks so that frames run when due.
#include <array>
#include <mutex>
#include <optional>
#include <string>

#include <windows.h>
#include <windowsx.h>

#include "native_window.hpp"
#include "wgl_context.hpp"

namespace window {
namespace {

// Timer id given to SetTimer and checked in WM_TIMER, so other timers of the window get default
// handling.
constexpr UINT_PTR k_tick_timer = 1;
// WS_CLIPSIBLINGS and WS_CLIPCHILDREN keep drawing out of areas covered by sibling and child
// windows.
constexpr DWORD k_style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

struct KeyBinding {
    WPARAM virtual_key;
    Key key;
};
// The virtual keys the editor knows; letters use their uppercase character codes, which are their
// virtual-key codes. Keypad Enter shares VK_RETURN and is told apart in key_of.
constexpr std::array<KeyBinding, 21> k_keys{{
    {VK_TAB, Key::Tab},
    {VK_LEFT, Key::Left},
    {VK_RIGHT, Key::Right},
    {VK_UP, Key::Up},
    {VK_DOWN, Key::Down},
    {VK_PRIOR, Key::PageUp},
    {VK_NEXT, Key::PageDown},
    {VK_HOME, Key::Home},
    {VK_END, Key::End},
    {VK_INSERT, Key::Insert},
    {VK_DELETE, Key::Delete},
    {VK_BACK, Key::Backspace},
    {VK_SPACE, Key::Space},
    {VK_RETURN, Key::Enter},
    {VK_ESCAPE, Key::Escape},
    {'A', Key::A},
    {'C', Key::C},
    {'V', Key::V},
    {'X', Key::X},
    {'Y', Key::Y},
    {'Z', Key::Z},
}};

// Bit 24 of a key message's lParam, set for extended keys.
constexpr LPARAM k_extended_key = 1 << 24;

std::optional<Key> key_of(WPARAM virtual_key, LPARAM flags) {
    // The keypad's Enter is Return with the extended-key flag.
    if (virtual_key == VK_RETURN && (flags & k_extended_key) != 0) return Key::KeypadEnter;
    for (const KeyBinding& k : k_keys) {
        if (k.virtual_key == virtual_key) return k.key;
    }
    return std::nullopt;
}

// The high bit of GetKeyState means down, as of the message being handled rather than this
// instant.
bool held(int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; }

Modifiers current_modifiers() {
    return {.shift = held(VK_SHIFT),
            .ctrl = held(VK_CONTROL),
            .alt = held(VK_MENU),
            .super = held(VK_LWIN) || held(VK_RWIN)};
}

// Modifier keys never become Key events; key() reports them as a change of modifiers.
bool is_modifier(WPARAM virtual_key) {
    switch (virtual_key) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LWIN:
        case VK_RWIN: return true;
        default: return false;
    }
}

// The shape of each Cursor, in its order.
const std::array<LPCTSTR, 9> k_cursor_shapes{IDC_ARROW,    IDC_IBEAM,    IDC_SIZEALL, IDC_SIZENS, IDC_SIZEWE,
                                             IDC_SIZENESW, IDC_SIZENWSE, IDC_HAND,    IDC_NO};

// This DLL's module handle, for the window class and the windows.
HINSTANCE this_module() {
    // This static lies inside the DLL, so FROM_ADDRESS finds the DLL rather than the host's
    // executable; UNCHANGED_REFCOUNT keeps the lookup from keeping the DLL loaded.
    static const int marker = 0;
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&marker), &module);
    return module;
}

// The window class, registered by the first open editor window of this DLL and
// unregistered when the last one closes. Its name carries the module's
// address, so copies of the plug-in loaded from different files never share it.
class WindowClass {
public:
    // Registers for the first user and counts each one; when registration fails the count stays at
    // zero and nullopt is returned, so the next open tries again.
    static std::optional<std::wstring> acquire(WNDPROC procedure) {
        const std::lock_guard lock(mutex_);
        if (users_ == 0 && !register_class(procedure)) return std::nullopt;
        ++users_;
        return name();
    }

    static void release() {
        const std::lock_guard lock(mutex_);
        // Unregisters only when the count falls to zero; a release at zero is ignored.
        if (users_ == 0 || --users_ > 0) return;
        UnregisterClassW(name().c_str(), this_module());
    }

private:
    // The module handle is the DLL's load address, so two loaded copies build different names.
    static std::wstring name() { return L"VorelEditor" + std::to_wstring(reinterpret_cast<uintptr_t>(this_module())); }

    static bool register_class(WNDPROC procedure) {
        const std::wstring class_name = name();
        WNDCLASSEXW c{};
        c.cbSize = sizeof(c);
        c.style = CS_OWNDC;  // one device context for the life of the window, as WGL wants
        c.lpfnWndProc = procedure;
        c.hInstance = this_module();
        // The class cursor; inside the client area WM_SETCURSOR replaces it with the shape the
        // editor asked for.
        c.hCursor = LoadCursor(nullptr, IDC_ARROW);
        c.lpszClassName = class_name.c_str();
        return RegisterClassExW(&c) != 0;
    }

    static inline std::mutex mutex_;
    static inline int users_ = 0;
};

}  // namespace

// Its address is stored as the window's GWLP_USERDATA, which is how procedure reaches it.
struct NativeWindow::State {
    HWND window = nullptr;
    HWND focus_before = nullptr;  // had the keyboard before take_keyboard()
    HDC dc = nullptr;
    std::unique_ptr<WglContext> gl;
    WindowHandler* handler = nullptr;
    PixelSize size;
    // The shape asked for by the last frame; it takes effect at the next WM_SETCURSOR.
    Cursor cursor = Cursor::Arrow;
    // Set once WindowClass::acquire succeeded, so ~State releases exactly the one reference it
    // took.
    bool holds_class = false;
    // Whether a leave notification is pending; Windows ends it after sending WM_MOUSELEAVE, so
    // pointer() asks again.
    bool tracking_leave = false;
    // One bit per MouseButton held in this window, used to decide when to take and release
    // capture.
    unsigned buttons_down = 0;
    // The first half of a surrogate pair waiting for its second WM_CHAR; 0 when none waits.
    wchar_t high_surrogate = 0;

    ~State();
    bool create(HWND parent);
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    std::optional<LRESULT> handle(UINT message, WPARAM w, LPARAM l);
    void pointer(LPARAM l);
    void button(MouseButton b, bool down, LPARAM l);
    bool key(WPARAM virtual_key, LPARAM flags, bool down);
    bool character(WPARAM unit);
    void pass_to_host(UINT message, WPARAM w, LPARAM l) const;
    void give_back_keyboard();
    void input(const InputEvent& event);
};

bool needs_host_timer() { return false; }

std::optional<PixelSize> work_area(const clap_window_t* parent) {
    // Without a parent, the monitor holding the screen origin, which is the primary one.
    const HMONITOR monitor = parent != nullptr && parent->win32 != nullptr
                                 ? MonitorFromWindow(static_cast<HWND>(parent->win32), MONITOR_DEFAULTTONEAREST)
                                 : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) return std::nullopt;
    const RECT& work = info.rcWork;
    // An empty or inverted rectangle counts as unknown rather than as a zero or wrapped size.
    if (work.right <= work.left || work.bottom <= work.top) return std::nullopt;
    return PixelSize{static_cast<uint32_t>(work.right - work.left), static_cast<uint32_t>(work.bottom - work.top)};
}

std::unique_ptr<NativeWindow> NativeWindow::open(const clap_window_t& parent, PixelSize size, WindowHandler& handler) {
    auto state = std::make_unique<State>();
    state->handler = &handler;
    state->size = size;
    // On failure the State destructor undoes whatever create managed to do.
    if (!state->create(static_cast<HWND>(parent.win32))) return nullptr;
    return std::unique_ptr<NativeWindow>(new NativeWindow(std::move(state)));
}

bool NativeWindow::State::create(HWND parent) {
    // IsWindow rejects a handle that the host has already destroyed.
    if (parent == nullptr || !IsWindow(parent)) return false;
    const std::optional<std::wstring> class_name = WindowClass::acquire(&State::procedure);
    if (!class_name) return false;
    // Set before the window exists, so any failure below still releases the class.
    holds_class = true;
    // `this` travels as the creation parameter that procedure stores at WM_NCCREATE. Because size
    // already holds the requested size, the WM_SIZE sent during creation finds no change and calls
    // no resized().
    window = CreateWindowExW(0, class_name->c_str(), L"", k_style, 0, 0, static_cast<int>(size.width),
                             static_cast<int>(size.height), parent, nullptr, this_module(), this);
    if (window == nullptr) return false;
    // With CS_OWNDC this DC stays valid for the window's life, so a single GetDC serves the
    // context throughout.
    dc = GetDC(window);
    gl = WglContext::create(dc);
    if (!gl) return false;
    // Ticks every k_tick, 20 ms, which is about 50 WM_TIMER messages a second while the window
    // exists.
    SetTimer(window, k_tick_timer, static_cast<UINT>(k_tick.count()), nullptr);
    return true;
}

NativeWindow::State::~State() {
    // The context goes first, before the DC and window it draws through.
    gl.reset();
    if (window != nullptr) {
        // With the pointer cleared, procedure finds no State, so messages sent during destruction
        // go to DefWindowProcW rather than into a State being torn down.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);  // no messages reach us from here on
        KillTimer(window, k_tick_timer);
        ReleaseDC(window, dc);
        DestroyWindow(window);
    }
    if (holds_class) WindowClass::release();
}

NativeWindow::NativeWindow(std::unique_ptr<State> state) : state_(std::move(state)) {}
NativeWindow::~NativeWindow() = default;

LRESULT CALLBACK NativeWindow::State::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* state = reinterpret_cast<State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (state != nullptr) {
        // handle() returns nullopt for messages it leaves to default processing.
        if (const std::optional<LRESULT> result = state->handle(message, w, l)) return *result;
    }
    return DefWindowProcW(window, message, w, l);
}

std::optional<LRESULT> NativeWindow::State::handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_ERASEBKGND: return 1;  // every frame paints the whole window
        case WM_PAINT:
            // Validating first stops Windows from sending WM_PAINT again; the frame redraws the
            // whole window anyway.
            ValidateRect(window, nullptr);
            handler->draw();
            return 0;
        case WM_TIMER:
            if (w != k_tick_timer) return std::nullopt;
            handler->tick();
            return 0;
        case WM_SIZE: {
            // LOWORD and HIWORD of l hold the new client width and height.
            const PixelSize now{LOWORD(l), HIWORD(l)};
            if (now != size) {
                size = now;
                handler->resized(now);
            }
            return 0;
        }
        case WM_MOUSEMOVE: pointer(l); return 0;
        case WM_MOUSELEAVE:
            tracking_leave = false;
            input(InputEvent::pointer_leave());
            return 0;
        case WM_LBUTTONDOWN: button(MouseButton::Left, true, l); return 0;
        case WM_LBUTTONUP: button(MouseButton::Left, false, l); return 0;
        case WM_RBUTTONDOWN: button(MouseButton::Right, true, l); return 0;
        case WM_RBUTTONUP: button(MouseButton::Right, false, l); return 0;
        case WM_MBUTTONDOWN: button(MouseButton::Middle, true, l); return 0;
        case WM_MBUTTONUP: button(MouseButton::Middle, false, l); return 0;
        case WM_MOUSEWHEEL:
            // The delta counts in WHEEL_DELTA units of 120, so one notch up gives +1 and a delta
            // of 60 from a fine wheel gives 0.5.
            input(InputEvent::wheel(0.0f, static_cast<float>(GET_WHEEL_DELTA_WPARAM(w)) / WHEEL_DELTA,
                                    current_modifiers()));
            return 0;
        case WM_MOUSEHWHEEL:
            input(InputEvent::wheel(static_cast<float>(GET_WHEEL_DELTA_WPARAM(w)) / WHEEL_DELTA, 0.0f,
                                    current_modifiers()));
            return 0;
        case WM_CAPTURECHANGED:
            // l is the window gaining capture; losing capture to another window during a drag
            // drops every button, since no button-up will come here.
            if (reinterpret_cast<HWND>(l) != window && buttons_down != 0) {
                buttons_down = 0;
                input(InputEvent::capture_lost());
            }
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
            if (!key(w, l, down)) {
                // Keys the editor does not use go to the parent, so the host's shortcuts keep
                // working while this window has focus.
                pass_to_host(message, w, l);
                return 0;
            }
            // Plain key messages end here; system ones also go on to DefWindowProcW, which keeps
            // Alt's system handling such as the window menu.
            return message == WM_KEYDOWN || message == WM_KEYUP ? std::optional<LRESULT>(0) : std::nullopt;
        }
        case WM_CHAR:
        case WM_SYSCHAR:
            if (!character(w)) {
                pass_to_host(message, w, l);
                return 0;
            }
            return message == WM_CHAR ? std::optional<LRESULT>(0) : std::nullopt;
        case WM_KILLFOCUS: input(InputEvent::focus_lost()); return 0;
        case WM_GETDLGCODE: return DLGC_WANTALLKEYS;  // arrows and Tab come to the editor, not to the host's dialog
        case WM_SETCURSOR:
            // Over anything but the client area the default cursor applies.
            if (LOWORD(l) != HTCLIENT) return std::nullopt;
            // The Cursor value indexes k_cursor_shapes directly, in the enum's order.
            SetCursor(LoadCursor(nullptr, k_cursor_shapes[static_cast<std::size_t>(cursor)]));
            return TRUE;
        case WM_NCDESTROY:
            // From here on begin_gl, request_draw and the rest see a null window and do nothing,
            // and ~State does not destroy it a second time.
            window = nullptr;  // destroyed along with the host's window
            return std::nullopt;
        default: return std::nullopt;
    }
}

void NativeWindow::State::input(const InputEvent& event) {
    handler->input(event);
    // Windows sends WM_PAINT only when no other message waits, so a burst of events leads to a
    // single frame.
    InvalidateRect(window, nullptr, FALSE);  // a frame as soon as the queue is empty
}

void NativeWindow::State::pointer(LPARAM l) {
    if (!tracking_leave) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
        // If the request fails, tracking_leave stays false and the next move tries again.
        tracking_leave = TrackMouseEvent(&track) != FALSE;
    }
    input(InputEvent::pointer_move(static_cast<float>(GET_X_LPARAM(l)), static_cast<float>(GET_Y_LPARAM(l)),
                                   current_modifiers()));
}

void NativeWindow::State::button(MouseButton b, bool down, LPARAM l) {
    const unsigned bit = 1u << static_cast<unsigned>(b);
    if (down) {
        // A click leaves the keyboard with the host: its shortcuts keep working.
        if (buttons_down == 0) SetCapture(window);  // a drag keeps its pointer beyond the window
        buttons_down |= bit;
    } else {
        buttons_down &= ~bit;
    }
    // The pointer moves to the click's position before the button event, so the press is taken
    // where it happened.
    pointer(l);
    input(InputEvent::mouse_button(b, down, current_modifiers()));
    // Capture ends only with the last button: left down, right down, left up keeps it until right
    // comes up.
    if (!down && buttons_down == 0 && GetCapture() == window) ReleaseCapture();
}

// The keys the editor uses now; false hands the key to the host. While a
// field is edited every key is the editor's; otherwise Tab, the arrows and
// Escape move or leave its keyboard focus, Space and Enter activate a
// control only while one shows keyboard focus (or a popup is open), and
// Ctrl+Z and Ctrl+Y undo and redo.
bool NativeWindow::State::key(WPARAM virtual_key, LPARAM flags, bool down) {
    const Modifiers m = current_modifiers();
    // Shift, Ctrl, Alt and the Windows keys only update the modifier state, and are never passed
    // to the host.
    if (is_modifier(virtual_key)) {
        input(InputEvent::modifiers_changed(m));
        return true;
    }
    const std::optional<Key> k = key_of(virtual_key, flags);
    const KeyUse use = handler->key_use();
    // While typing every key counts as used, even one with no Key, which then reaches neither the
    // editor nor the host.
    bool used = use.typing;
    if (k && !used) {
        switch (*k) {
            case Key::Tab:
            case Key::Left:
            case Key::Right:
            case Key::Up:
            case Key::Down:
            case Key::Escape: used = true; break;
            case Key::Space:
            case Key::Enter:
            case Key::KeypadEnter: used = use.navigating || use.popup; break;
            case Key::Y:
            case Key::Z: used = m.ctrl; break;  // undo and redo
            default: break;
        }
    }
    if (!used) return false;
    if (k) input(InputEvent::key_change(*k, down, m));
    // Escape outside a field and outside a popup also hands focus back, after the editor has seen
    // the key.
    if (down && k == Key::Escape && !use.typing && !use.popup) give_back_keyboard();
    return true;
}

void NativeWindow::State::pass_to_host(UINT message, WPARAM w, LPARAM l) const {
    // Posted, so the host handles it later from its own message loop, as a message to its own
    // window.
    if (HWND parent = GetParent(window)) PostMessageW(parent, message, w, l);
}

// WM_CHAR brings UTF-16 units; a character beyond the basic plane comes in
// two. Typed text is the editor's only while a field is edited.
bool NativeWindow::State::character(WPARAM unit) {
    if (!handler->key_use().typing) return false;
    const auto u = static_cast<wchar_t>(unit);
    // A high half, 0xD800 to 0xDBFF, is kept until its low half arrives.
    if (u >= 0xD800 && u < 0xDC00) {
        high_surrogate = u;
        return true;
    }
    uint32_t code_point = u;
    if (u >= 0xDC00 && u < 0xE000) {
        // A low half without a high half before it is dropped.
        if (high_surrogate == 0) return true;
        // For example U+1F600 arrives as 0xD83D then 0xDE00: (0x3D << 10) + 0x200 + 0x10000 =
        // 0x1F600.
        code_point = 0x10000 + ((static_cast<uint32_t>(high_surrogate) - 0xD800) << 10) + (u - 0xDC00);
    }
    high_surrogate = 0;
    // Control characters below 0x20 and DEL are consumed but not typed; Backspace, Enter and Tab
    // reach the editor as key events instead.
    if (code_point >= 0x20 && code_point != 0x7f) input(InputEvent::text(code_point, current_modifiers()));
    return true;
}

// To the window that had the keyboard, or else the host's; only while we hold it.
void NativeWindow::State::give_back_keyboard() {
    // Nothing to do unless this window holds focus, so repeated calls after focus has moved do
    // nothing.
    if (window == nullptr || GetFocus() != window) return;
    // The remembered window may have been destroyed since; the parent is the fallback.
    HWND target = focus_before != nullptr && IsWindow(focus_before) ? focus_before : GetParent(window);
    focus_before = nullptr;
    SetFocus(target);
}

void NativeWindow::pump() {}
void NativeWindow::pump_queued() {}

void NativeWindow::request_draw() {
    if (state_->window != nullptr) InvalidateRect(state_->window, nullptr, FALSE);
}

void NativeWindow::resize(PixelSize size) {
    State& s = *state_;
    // The stored size is updated before SetWindowPos, so the WM_SIZE it causes finds no change and
    // calls no resized().
    if (size == s.size || s.window == nullptr) return;
    s.size = size;
    SetWindowPos(s.window, nullptr, 0, 0, static_cast<int>(size.width), static_cast<int>(size.height),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

PixelSize NativeWindow::size() const { return state_->size; }

void NativeWindow::set_visible(bool visible) {
    // SW_SHOWNA shows the window without activating it, so the host's window stays active.
    if (state_->window != nullptr) ShowWindow(state_->window, visible ? SW_SHOWNA : SW_HIDE);
}

// The window's DPI over the 96 of 100 %: GetDpiForWindow where the system has
// it (Windows 10), else the screen's.
std::optional<double> NativeWindow::system_scale() const {
    constexpr double k_base_dpi = 96.0;
    using DpiForWindow = UINT(WINAPI*)(HWND);
    UINT dpi = 0;
    // GetDpiForWindow is looked up at run time, so the DLL needs no load-time import of it.
    if (HMODULE user = GetModuleHandleW(L"user32.dll")) {
        const auto dpi_for_window =
            reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow")));
        if (dpi_for_window != nullptr && state_->window != nullptr) dpi = dpi_for_window(state_->window);
    }
    if (dpi == 0) {
        HDC screen = GetDC(nullptr);
        // Falls back to the horizontal DPI that the system reports for the screen to this process.
        dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
        ReleaseDC(nullptr, screen);
    }
    if (dpi == 0) return std::nullopt;
    // For example, 144 DPI gives 1.5.
    return static_cast<double>(dpi) / k_base_dpi;
}

void NativeWindow::take_keyboard() {
    State& s = *state_;
    if (s.window == nullptr || GetFocus() == s.window) return;
    // SetFocus returns the window that had focus, which give_back_keyboard returns it to.
    s.focus_before = SetFocus(s.window);
}

void NativeWindow::give_back_keyboard() { state_->give_back_keyboard(); }

int NativeWindow::event_fd() const { return -1; }

bool NativeWindow::shown() const {
    HWND window = state_->window;
    // IsWindowVisible also needs every parent visible; a minimised top-level window counts as not
    // shown even though its windows keep their visible style.
    return window != nullptr && IsWindowVisible(window) && !IsIconic(GetAncestor(window, GA_ROOT));
}

void NativeWindow::set_cursor(Cursor cursor) { state_->cursor = cursor; }

bool NativeWindow::begin_gl() {
    State& s = *state_;
    if (s.window == nullptr) return false;
    if (s.gl->make_current()) return true;
    // Puts back the context that was current before, so the caller skips end_gl on false.
    s.gl->restore();
    return false;
}

// Once the swap interval has been set to 0, SwapBuffers does not wait for the display's refresh.
void NativeWindow::present() { state_->gl->swap(); }

void NativeWindow::end_gl() { state_->gl->restore(); }

}  // namespace window
