#pragma once
// The editor's child window inside the host's window, with its OpenGL
// context: the one piece of the editor that differs between Windows (Win32
// and WGL) and Linux (X11 and GLX). Everything here runs on the GUI thread.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "clap_abi/ext/gui.hpp"
#include "window/input_queue.hpp"

namespace window {

// A size in the window system's pixels.
struct PixelSize {
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The pointer shapes the editor asks for (Dear ImGui's cursor numbering).
enum class Cursor : uint8_t {
    Arrow,
    TextInput,
    ResizeAll,
    ResizeNS,
    ResizeEW,
    ResizeNESW,
    ResizeNWSE,
    Hand,
    NotAllowed
};

// How often an open window is looked after: input waits at most this long,
// and a frame falls due within this of its time. The host's timer drives it
// on Linux, the window's own on Windows.
inline constexpr std::chrono::milliseconds k_tick{20};

// How the editor uses the keyboard, as of its last frame.
struct KeyUse {
    bool typing = false;      // a text field is being edited
    bool navigating = false;  // a control shows keyboard focus
    bool popup = false;       // a popup is open (Escape closes it)
};

// What the window reports to the editor that owns it.
class WindowHandler {
public:
    virtual void input(const InputEvent& event) = 0;
    virtual void resized(PixelSize size) = 0;
    // The window needs a frame now: it was uncovered, or input arrived.
    virtual void draw() = 0;
    // (Windows) The window's own timer: draw if a frame is due.
    virtual void tick() = 0;
    // What the editor does with keys now: everything while a text field is
    // edited, the navigation keys while a control shows keyboard focus or a
    // popup is open; the rest belongs to the host.
    virtual KeyUse key_use() const = 0;

protected:
    ~WindowHandler() = default;
};

// Whether open windows must be driven by a timer of the host's: on X11 nothing
// else tells us that our connection has events; on Windows the host's message
// loop and our own timer do.
bool needs_host_timer();

// The work area (the screen without the desktop's panels and docks) that a
// child of `parent` opens on, in the window system's pixels: on Windows the
// monitor's the parent is on, on X11 the parent's screen's (_NET_WORKAREA of
// the current desktop, or the whole screen without a window manager's
// answer). Without a parent, the main monitor's or the default screen's;
// nullopt when the window system cannot tell.
std::optional<PixelSize> work_area(const clap_window_t* parent);

class NativeWindow {
public:
    // A child of `parent` (the host's window, in the platform's window API)
    // with a current-able OpenGL context; null when either cannot be made.
    static std::unique_ptr<NativeWindow> open(const clap_window_t& parent, PixelSize size, WindowHandler& handler);
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    // Linux: reads the window's pending events and reports them. On Windows the
    // host's message loop delivers them instead, and this does nothing.
    void pump();
    // Linux: reports the events already read from the connection (any call
    // to the display may read some), without reading more; for when the
    // connection's fd tells of new ones.
    void pump_queued();
    // Asks for draw() as soon as the window system allows (Windows); on Linux
    // the next tick draws instead, and this does nothing.
    void request_draw();

    void resize(PixelSize size);
    PixelSize size() const;
    // The host's gui show and hide.
    void set_visible(bool visible);
    // The window's pixels per logical pixel as the system's DPI setting has it
    // (Windows); nullopt where the window system has no such setting.
    std::optional<double> system_scale() const;
    // Keyboard focus stays with the host's window, except while a text field
    // of the editor is being edited: take_keyboard() moves it to this window,
    // give_back_keyboard() returns it to the window that had it.
    void take_keyboard();
    void give_back_keyboard();
    // (Linux) The display connection's file descriptor, readable when events
    // wait for pump(); -1 where the host's message loop delivers them.
    int event_fd() const;
    // Something of the window can be seen: timed frames are skipped while the
    // host hides or minimises it, or covers it completely.
    bool shown() const;
    void set_cursor(Cursor cursor);

    // Makes the window's context current, remembering the caller's context;
    // false when the window can no longer be drawn (its parent went away).
    bool begin_gl();
    // Shows the frame drawn since begin_gl().
    void present();
    // Makes the remembered context current again.
    void end_gl();

private:
    struct State;
    explicit NativeWindow(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace window
