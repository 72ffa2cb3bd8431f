#pragma once
// The contract between an editor's contents and the window layer that shows
// them. The window layer owns the ImGui context and the platform window: it
// makes the context current, feeds display size, scale, input and delta time
// into ImGui's io, calls run_frame() and renders ImGui's draw data. The
// contents never touch the platform.
#include <cstdint>
#include <optional>

namespace ui {

// A window size in logical pixels.
struct LogicalSize {
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

// What one frame asks of the window layer.
struct FrameRequest {
    // Draw the next frame no later than this, even without input.
    uint64_t redraw_after_ns = 0;
    // The user drags the resize grip: ask the host for this size and record it.
    std::optional<LogicalSize> resize;
    // An edit of saved state that the host cannot see (not a parameter) was
    // finished in this frame: the host should be told, once.
    bool state_edited = false;
};

class FrameClient {
public:
    virtual ~FrameClient() = default;
    // Build step, each time a window (and its ImGui context) is created and
    // when the host's scale factor changes: fonts into the atlas, rasterised at
    // `scale` window pixels per logical pixel so text stays sharp, and the
    // theme into the style.
    virtual void open(float scale) = 0;
    // One frame on the current context: ImGui::NewFrame() to ImGui::Render().
    virtual FrameRequest run_frame() = 0;
};

}  // namespace ui
