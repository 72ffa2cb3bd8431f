#include "toolkit_window.hpp"

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

#include "gl_renderer.hpp"

namespace window {
namespace {

// However still the editor is, a frame at least this often keeps meters and
// readouts moving.
constexpr std::chrono::milliseconds k_longest_frame_gap{40};
// The toolkit's time step for the first frame, and the smallest it accepts.
constexpr float k_first_frame_seconds = 1.0f / 60.0f;
constexpr float k_shortest_frame_seconds = 1.0e-4f;

// Makes one ImGui context current for a scope and then restores the caller's,
// so several open editors (and a host that uses the toolkit too) keep theirs.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* previous_;
};

// A new context, leaving the current one as it was: the toolkit makes a new
// context current when none is, and a scope that then restored it would bring
// back a context that is freed when its window closes.
ImGuiContext* create_context() {
    ImGuiContext* const previous = ImGui::GetCurrentContext();
    ImGuiContext* const context = ImGui::CreateContext();
    ImGui::SetCurrentContext(previous);
    return context;
}

Cursor cursor_of(ImGuiMouseCursor cursor) {
    if (cursor < 0 || cursor >= ImGuiMouseCursor_COUNT) return Cursor::Arrow;
    return static_cast<Cursor>(cursor);
}

void configure_io(ImGuiIO& io) {
    io.IniFilename = nullptr;  // the editor writes no files of its own
    io.LogFilename = nullptr;
    io.BackendPlatformName = "vorel_window";
    io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
    InputQueue::map_keys(io);
}

}  // namespace

std::unique_ptr<ToolkitWindow> ToolkitWindow::open(const clap_window_t& parent, PixelSize size, double scale,
                                                   ui::FrameClient& client, WindowHandler& handler) {
    std::unique_ptr<NativeWindow> native = NativeWindow::open(parent, size, handler);
    if (!native) return nullptr;
    ImGuiContext* context = create_context();
    std::unique_ptr<ToolkitWindow> window(new ToolkitWindow(std::move(native), context));
    const ContextScope scope(context);
    configure_io(ImGui::GetIO());
    window->fonts_scale_ = static_cast<float>(scale);
    client.open(window->fonts_scale_);
    NativeWindow& gl = *window->native_;  // renderers look at the context they start in
    if (!gl.begin_gl()) return nullptr;
    const bool renderer = open_renderer();
    gl.end_gl();
    if (!renderer) return nullptr;
    return window;
}

ToolkitWindow::ToolkitWindow(std::unique_ptr<NativeWindow> native, ImGuiContext* context)
    : native_(std::move(native)), context_(context) {}

ToolkitWindow::~ToolkitWindow() {
    const ContextScope scope(context_);
    // The font texture belongs to the window's OpenGL context. When the host
    // has already destroyed the window, destroying the context frees it instead.
    const bool current = native_->begin_gl();
    if (ImGui::GetIO().BackendRendererUserData != nullptr) close_renderer();
    if (current) native_->end_gl();
    ImGui::DestroyContext(context_);
}

std::optional<ui::FrameRequest> ToolkitWindow::draw(ui::FrameClient& client, double scale) {
    const Clock::time_point now = Clock::now();
    const ContextScope scope(context_);
    if (!native_->begin_gl()) return std::nullopt;

    const auto s = static_cast<float>(scale);
    const PixelSize pixels = native_->size();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(pixels.width) / s, static_cast<float>(pixels.height) / s);
    io.DisplayFramebufferScale = ImVec2(s, s);
    io.DeltaTime = seconds_since_last_frame(now);
    const bool had_input = !input_.empty();
    const bool input_left = input_.apply(io, s);

    follow_scale(client, s);
    prepare_frame();
    const ui::FrameRequest request = client.run_frame();
    render(ImGui::GetDrawData());
    native_->present();
    native_->end_gl();

    native_->set_cursor(cursor_of(ImGui::GetMouseCursor()));
    follow_keyboard();
    last_frame_ = now;
    schedule_next(now, Clock::now(), request, had_input);
    if (input_left) native_->request_draw();
    return request;
}

// A new scale factor from the host: the fonts are rasterised again at the new
// pixel size, so text stays as sharp as the rest of the window.
void ToolkitWindow::follow_scale(ui::FrameClient& client, float scale) {
    if (scale == fonts_scale_) return;
    fonts_scale_ = scale;
    client.open(scale);
    drop_font_texture();
}

// Typing into a field takes the keyboard from the host's window for as long as
// it lasts; every other key use leaves it where the host put it.
void ToolkitWindow::follow_keyboard() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    KeyUse use;
    use.typing = g.IO.WantTextInput;
    use.navigating = g.NavId != 0 && !g.NavDisableHighlight;
    use.popup = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
    if (use.typing && !key_use_.typing) native_->take_keyboard();
    if (!use.typing && key_use_.typing) native_->give_back_keyboard();
    key_use_ = use;
}

float ToolkitWindow::seconds_since_last_frame(Clock::time_point now) const {
    if (!last_frame_) return k_first_frame_seconds;
    return std::max(std::chrono::duration<float>(now - *last_frame_).count(), k_shortest_frame_seconds);
}

// A frame without input that was slower than the pace asked for (software
// OpenGL on a busy machine) is followed by a pause at least as long as it
// took, so the host's own windows keep at least half of the thread they share
// with the editor. Frames that take in the user's input keep their pace.
void ToolkitWindow::schedule_next(Clock::time_point start, Clock::time_point end, const ui::FrameRequest& request,
                                  bool had_input) {
    const auto asked = std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(request.redraw_after_ns));
    next_frame_ = start + std::min(asked, Clock::duration(k_longest_frame_gap));
    if (!had_input) next_frame_ = std::max(next_frame_, end + (end - start));
}

}  // namespace window
