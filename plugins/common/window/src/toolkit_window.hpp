#pragma once
// The toolkit's window: one open editor window as Dear ImGui draws it, made of
// the native child window, an ImGui context of its own (fonts and theme built
// by the frame client when it opens), the renderer, the input waiting for the
// next frame, and when that frame is due.
#include <chrono>
#include <memory>
#include <optional>

#include "native_window.hpp"
#include "ui/frame_client.hpp"
#include "window/input_queue.hpp"

struct ImGuiContext;

namespace window {

class ToolkitWindow {
public:
    using Clock = std::chrono::steady_clock;

    // Null when the native window or its OpenGL context cannot be made.
    static std::unique_ptr<ToolkitWindow> open(const clap_window_t& parent, PixelSize size, double scale,
                                               ui::FrameClient& client, WindowHandler& handler);
    ~ToolkitWindow();
    ToolkitWindow(const ToolkitWindow&) = delete;
    ToolkitWindow& operator=(const ToolkitWindow&) = delete;

    NativeWindow& native() { return *native_; }
    void queue(const InputEvent& event) { input_.push(event); }

    // Input is waiting, or the next frame's time comes before the next tick.
    bool frame_due(Clock::time_point now) const { return !input_.empty() || next_frame_ - now < k_tick; }

    // Runs one frame of `client` at `scale` window pixels per logical pixel;
    // nothing when the window can no longer be drawn. The window holds the
    // keyboard only while the frame has a text field edited.
    std::optional<ui::FrameRequest> draw(ui::FrameClient& client, double scale);
    // How the last frame used the keyboard.
    KeyUse key_use() const { return key_use_; }

private:
    ToolkitWindow(std::unique_ptr<NativeWindow> native, ImGuiContext* context);
    float seconds_since_last_frame(Clock::time_point now) const;
    void schedule_next(Clock::time_point start, Clock::time_point end, const ui::FrameRequest& request, bool had_input);
    void follow_scale(ui::FrameClient& client, float scale);
    void follow_keyboard();

    std::unique_ptr<NativeWindow> native_;
    ImGuiContext* context_;
    InputQueue input_;
    std::optional<Clock::time_point> last_frame_;
    Clock::time_point next_frame_{};
    float fonts_scale_ = 1.0f;  // the scale the client's fonts were rasterised at
    KeyUse key_use_;
};

}  // namespace window
