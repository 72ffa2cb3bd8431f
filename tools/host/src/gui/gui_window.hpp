#pragma once
// The host's top-level window with a plug-in's editor embedded in it, as a
// DAW's plug-in window: X11 on Linux, Win32 on Windows. Main thread only.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "clap_abi/clap.hpp"
#include "vorel/tools/outcome.hpp"

namespace host {

struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel
};

enum class PointerAction { Move, Press, Release };

class GuiWindow {
public:
    using Clock = std::chrono::steady_clock;

    // The gui extension's name of the window API: "x11" or "win32".
    static const char* api();

    // A visible window whose client area is width x height pixels. With
    // `xembed` (X11 only) it embeds as an XEmbed socket does: the editor's
    // request to map its window is held, and the window mapped only when its
    // _XEMBED_INFO property asks for it.
    static tools::Outcome<std::unique_ptr<GuiWindow>> open(const std::string& title, uint32_t width, uint32_t height,
                                                           bool xembed = false);
    ~GuiWindow();
    GuiWindow(const GuiWindow&) = delete;
    GuiWindow& operator=(const GuiWindow&) = delete;

    // The window as the gui extension's set_parent takes it.
    clap_window_t parent() const;
    void resize(uint32_t width, uint32_t height);

    // Serves the window system until `deadline`: our window's events and, on
    // Windows, every message of this thread, the embedded editor's included.
    // Returns early with those of `watched` (file descriptors, Linux) that
    // became readable.
    std::vector<int> serve_until(Clock::time_point deadline, const std::vector<int>& watched = {});
    // The user closed the window.
    bool closed() const;
    // Where the keyboard focus is: "host" (our window), "editor" (the
    // embedded one) or "elsewhere".
    std::string keyboard_focus() const;

    // The client area as it is on screen, the editor included.
    tools::Outcome<Image> capture() const;
    // Pointer input for the embedded editor window as if from the user, at
    // (x, y) in its pixels with the left button; false without an editor window.
    bool send_pointer(PointerAction action, int x, int y);

private:
    struct State;
    explicit GuiWindow(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace host
