// The host's window on Windows: a top-level Win32 window. Its message loop is
// the one the embedded editor's window is served by, as in a DAW.
#include <windows.h>

#include <algorithm>

#include "gui/gui_window.hpp"

namespace host {
namespace {

constexpr const wchar_t* k_class_name = L"VorelHostWindow";
constexpr DWORD k_style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr COLORREF k_background = RGB(0x20, 0x20, 0x20);  // shows where the editor does not reach
constexpr UINT k_render_full_content = 0x2;               // PW_RENDERFULLCONTENT: GPU-drawn children too

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_CLOSE) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 1);  // closed by the user
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

bool register_class() {
    static const bool registered = [] {
        WNDCLASSEXW c{};
        c.cbSize = sizeof(c);
        c.lpfnWndProc = window_procedure;
        c.hInstance = GetModuleHandleW(nullptr);
        c.hCursor = LoadCursor(nullptr, IDC_ARROW);
        c.hbrBackground = CreateSolidBrush(k_background);
        c.lpszClassName = k_class_name;
        return RegisterClassExW(&c) != 0;
    }();
    return registered;
}

// The outer size of a window whose client area is width x height.
SIZE outer_size(uint32_t width, uint32_t height) {
    RECT r{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    AdjustWindowRect(&r, k_style, FALSE);
    return {r.right - r.left, r.bottom - r.top};
}

std::wstring wide(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(std::max(n, 1)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, text.data(), n);
    text.resize(text.size() - 1);
    return text;
}

// True when the area of the window's child (the editor) in a 32-bit top-down
// copy of its client area `width` pixels wide holds nothing but our
// background: the copy missed the editor, as PrintWindow and BitBlt miss
// OpenGL drawn into a child window under some window systems while saying
// they succeeded.
bool shows_only_background(HWND window, const uint8_t* bgra, LONG width) {
    HWND child = GetWindow(window, GW_CHILD);
    RECT area;
    if (child == nullptr || !GetWindowRect(child, &area)) return false;
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&area), 2);
    RECT client;
    GetClientRect(window, &client);
    if (!IntersectRect(&area, &area, &client)) return false;
    for (LONG y = area.top; y < area.bottom; ++y) {
        for (LONG x = area.left; x < area.right; ++x) {
            const uint8_t* p = bgra + (static_cast<std::size_t>(y) * width + x) * 4;
            if (RGB(p[2], p[1], p[0]) != k_background) return false;
        }
    }
    return true;
}

}  // namespace

struct GuiWindow::State {
    HWND window = nullptr;
    bool button_held = false;

    ~State() {
        if (window != nullptr) DestroyWindow(window);
    }
};

const char* GuiWindow::api() { return clap_abi::k_window_api_win32; }

tools::Outcome<std::unique_ptr<GuiWindow>> GuiWindow::open(const std::string& title, uint32_t width, uint32_t height,
                                                           bool /*xembed: X11 only*/) {
    if (!register_class()) return tools::fail("cannot register the host's window class");
    auto state = std::make_unique<State>();
    const SIZE outer = outer_size(width, height);
    state->window = CreateWindowExW(0, k_class_name, wide(title).c_str(), k_style, CW_USEDEFAULT, CW_USEDEFAULT,
                                    outer.cx, outer.cy, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (state->window == nullptr) return tools::fail("cannot create the host's window");
    ShowWindow(state->window, SW_SHOWNORMAL);
    UpdateWindow(state->window);
    return std::unique_ptr<GuiWindow>(new GuiWindow(std::move(state)));
}

GuiWindow::GuiWindow(std::unique_ptr<State> state) : state_(std::move(state)) {}
GuiWindow::~GuiWindow() = default;

clap_window_t GuiWindow::parent() const {
    clap_window_t w{};
    w.api = api();
    w.win32 = state_->window;
    return w;
}

void GuiWindow::resize(uint32_t width, uint32_t height) {
    const SIZE outer = outer_size(width, height);
    SetWindowPos(state_->window, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns at the deadline even while messages keep coming (an editor whose
// frames take longer than its timer's period always has the next one waiting).
std::vector<int> GuiWindow::serve_until(Clock::time_point deadline, const std::vector<int>&) {
    for (;;) {
        MSG message;
        while (Clock::now() < deadline && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return {};
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left), QS_ALLINPUT);
    }
}

std::string GuiWindow::keyboard_focus() const {
    HWND focus = GetFocus();
    if (focus == state_->window) return "host";
    if (focus != nullptr && IsChild(state_->window, focus)) return "editor";
    return "elsewhere";
}

bool GuiWindow::closed() const { return GetWindowLongPtrW(state_->window, GWLP_USERDATA) != 0; }

tools::Outcome<Image> GuiWindow::capture() const {
    RECT client;
    GetClientRect(state_->window, &client);
    Image image{static_cast<uint32_t>(client.right), static_cast<uint32_t>(client.bottom), {}};
    HDC screen = GetDC(state_->window);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;  // rows top to bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const auto* bgra = static_cast<const uint8_t*>(bits);
    bool copied = PrintWindow(state_->window, memory, PW_CLIENTONLY | k_render_full_content) != FALSE &&
                  !shows_only_background(state_->window, bgra, client.right);
    if (!copied) {
        copied = BitBlt(memory, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY) != FALSE &&
                 !shows_only_background(state_->window, bgra, client.right);
    }
    if (copied) {
        image.rgba.resize(std::size_t{image.width} * image.height * 4);
        for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
            image.rgba[i] = bgra[i + 2];
            image.rgba[i + 1] = bgra[i + 1];
            image.rgba[i + 2] = bgra[i];
            image.rgba[i + 3] = 255;
        }
    }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(state_->window, screen);
    if (!copied)
        return tools::fail("cannot read the window's pixels back: the editor's area shows only our background");
    return image;
}

bool GuiWindow::send_pointer(PointerAction action, int x, int y) {
    HWND editor = GetWindow(state_->window, GW_CHILD);
    if (editor == nullptr) return false;
    const LPARAM at = MAKELPARAM(x, y);
    // The system's pointer goes there too: a move the system makes up from
    // where its pointer really is (Wine does, when windows appear) would
    // otherwise turn a scripted click into a drag.
    POINT screen{x, y};
    if (ClientToScreen(editor, &screen)) SetCursorPos(screen.x, screen.y);
    switch (action) {
        case PointerAction::Move: PostMessageW(editor, WM_MOUSEMOVE, state_->button_held ? MK_LBUTTON : 0, at); break;
        case PointerAction::Press:
            state_->button_held = true;
            PostMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, at);
            break;
        case PointerAction::Release:
            state_->button_held = false;
            PostMessageW(editor, WM_LBUTTONUP, 0, at);
            break;
    }
    return true;
}

}  // namespace host
