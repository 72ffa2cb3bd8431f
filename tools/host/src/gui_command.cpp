#include "gui_command.hpp"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "gui_window.hpp"
#include "png_file.hpp"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

// One host frame: an editor draws at least once in it.
constexpr std::chrono::milliseconds k_frame{40};
constexpr uint32_t k_screenshot_frames = 25;  // without --frames
constexpr uint32_t k_reopen_frames = 3;       // each editor opened by --reopen lives this long
// The grip drag: when it starts, and in how many moves it goes the distance.
constexpr uint32_t k_drag_first_frame = 3;
constexpr uint32_t k_drag_moves = 10;
// From the editor's bottom-right corner to the middle of its resize grip, in
// logical pixels (the panel's 8 px margin and half the 12 px grip).
constexpr double k_grip_inset = 14.0;

std::string size_text(WindowSize s) { return std::to_string(s.width) + " x " + std::to_string(s.height); }

// The pointer steps of a grip drag, one per host frame.
class GripScript {
public:
    GripScript(GripDrag drag, WindowSize editor, double scale)
        : drag_(drag),
          start_x_(static_cast<int>(editor.width) - static_cast<int>(std::lround(k_grip_inset * scale))),
          start_y_(static_cast<int>(editor.height) - static_cast<int>(std::lround(k_grip_inset * scale))) {}

    static constexpr uint32_t k_steps = k_drag_moves + 3;  // move there, press, the moves, release

    // Step `i` of the drag; false once the editor window is missing.
    bool play(GuiWindow& window, uint32_t i) const {
        if (i == 0) return window.send_pointer(PointerAction::Move, start_x_, start_y_);
        if (i == 1) return window.send_pointer(PointerAction::Press, start_x_, start_y_);
        const uint32_t move = std::min(i - 1, k_drag_moves);
        const int x = start_x_ + drag_.dx * static_cast<int>(move) / static_cast<int>(k_drag_moves);
        const int y = start_y_ + drag_.dy * static_cast<int>(move) / static_cast<int>(k_drag_moves);
        const PointerAction action = i + 1 < k_steps ? PointerAction::Move : PointerAction::Release;
        return window.send_pointer(action, x, y);
    }

private:
    GripDrag drag_;
    int start_x_;
    int start_y_;
};

class GuiRun {
public:
    GuiRun(Plugin& plugin, GuiHost& gui_host, const GuiOptions& options)
        : plugin_(plugin), gui_host_(gui_host), options_(options) {}


    Status find_extensions();
    Status open();
    void close();
    // Serves the window and the editor for `frames` host frames, or until
    // the window is closed; a grip drag plays during the first frames.
    Status serve(std::optional<uint32_t> frames, bool drag);
    Status screenshot(const std::string& path) const;
    void report() const;
    // The editor goes as the options say: closed (as DAWs do), left open
    // for the plug-in's destruction, or after our window.
    void finish();

private:
    bool on_frame(uint32_t frame, const std::optional<GripScript>& grip);
    Status serve_resize();
    void fire_timers();
    WindowSize editor_size() const;

    Plugin& plugin_;
    GuiHost& gui_host_;
    const GuiOptions& options_;
    const clap_plugin_gui_t* gui_ = nullptr;
    const clap_plugin_timer_support_t* timer_support_ = nullptr;
    std::unique_ptr<GuiWindow> window_;
    bool open_ = false;
    std::string api_;
};

Status GuiRun::find_extensions() {
    gui_ = static_cast<const clap_plugin_gui_t*>(plugin_.extension(clap_abi::k_ext_gui));
    if (gui_ == nullptr) return fail("the plug-in has no editor (no clap.gui extension)");
    timer_support_ = static_cast<const clap_plugin_timer_support_t*>(plugin_.extension(clap_abi::k_ext_timer_support));
#if defined(_WIN32)
    api_ = clap_abi::k_window_api_win32;
#else
    api_ = clap_abi::k_window_api_x11;
#endif
    const clap_plugin_t* p = &plugin_.clap();
    if (!gui_->is_api_supported(p, api_.c_str(), false)) {
        return fail("the plug-in's editor cannot be embedded with the " + api_ + " window API");
    }
    return Done{};
}

WindowSize GuiRun::editor_size() const {
    WindowSize size;
    gui_->get_size(&plugin_.clap(), &size.width, &size.height);
    return size;
}

// In the order a DAW uses: create, scale, size, then the window to embed into.
Status GuiRun::open() {
    const clap_plugin_t* p = &plugin_.clap();
    if (!gui_->create(p, api_.c_str(), false)) return fail("the plug-in could not create its editor");
    open_ = true;
    if (options_.scale && !gui_->set_scale(p, *options_.scale)) {
        return fail("the editor refused the scale factor " + std::to_string(*options_.scale));
    }
    const WindowSize size = editor_size();
    if (size.width == 0 || size.height == 0) return fail("the editor reports no size");
    const WindowSize window_size = options_.size.value_or(size);
    if (!window_) {
        Outcome<std::unique_ptr<GuiWindow>> window =
            GuiWindow::open(std::string(plugin_.descriptor().name) + " - vorel-host", window_size.width,
                            window_size.height);
        if (!window) return window.failure();
        window_ = std::move(window).value();
    } else {
        window_->resize(window_size.width, window_size.height);
    }
    const clap_window_t parent = window_->parent();
    if (!gui_->set_parent(p, &parent)) return fail("the editor could not open its window in ours");
    gui_->show(p);  // the editor is shown once embedded; it may say so or not
    return Done{};
}

void GuiRun::close() {
    if (!open_) return;
    gui_->destroy(&plugin_.clap());
    open_ = false;
}

Status GuiRun::serve(std::optional<uint32_t> frames, bool drag) {
    std::optional<GripScript> grip;
    if (drag && options_.drag_grip) grip.emplace(*options_.drag_grip, editor_size(), options_.scale.value_or(1.0));
    const uint32_t drag_end = grip ? k_drag_first_frame + GripScript::k_steps : 0;
    Clock::time_point frame_end = Clock::now() + k_frame;
    uint32_t frame = 0;
    while (!frames || frame < std::max(*frames, drag_end)) {
        window_->serve_until(gui_host_.next_timer(frame_end));
        fire_timers();
        plugin_.serve_main_thread();
        const Status resized = serve_resize();
        if (!resized) return resized;
        if (window_->closed() || gui_host_.closed_by_plugin()) break;
        if (Clock::now() < frame_end) continue;
        if (!on_frame(frame, grip)) return fail("the editor's window is missing from ours");
        ++frame;
        frame_end += k_frame;
    }
    return Done{};
}

bool GuiRun::on_frame(uint32_t frame, const std::optional<GripScript>& grip) {
    if (!grip || frame < k_drag_first_frame || frame >= k_drag_first_frame + GripScript::k_steps) return true;
    return grip->play(*window_, frame - k_drag_first_frame);
}

void GuiRun::fire_timers() {
    if (timer_support_ == nullptr) return;
    for (const clap_id id : gui_host_.take_due_timers(Clock::now())) timer_support_->on_timer(&plugin_.clap(), id);
}

// A size the editor asked for: our window follows, and the editor is told the
// new size, which it must accept since it asked for it.
Status GuiRun::serve_resize() {
    const std::optional<WindowSize> wanted = gui_host_.take_resize_request();
    if (!wanted || !open_) return Done{};
    if (!options_.size) window_->resize(wanted->width, wanted->height);
    if (!gui_->set_size(&plugin_.clap(), wanted->width, wanted->height)) {
        return fail("the editor refused the size it asked for (" + size_text(*wanted) + ")");
    }
    return Done{};
}

Status GuiRun::screenshot(const std::string& path) const {
    Outcome<Image> image = window_->capture();
    if (!image) return image.failure();
    const Status written = write_png(path, image.value());
    if (!written) return written;
    std::printf("screenshot: %s (%u x %u)\n", path.c_str(), image.value().width, image.value().height);
    return Done{};
}

void GuiRun::finish() {
    if (options_.close_window_first) window_.reset();
    if (!options_.leave_open) close();
}

void GuiRun::report() const {
    std::printf("editor: %s, %s\n", api_.c_str(), size_text(editor_size()).c_str());
}

}  // namespace

Status run_gui(std::unique_ptr<Session> session, GuiHost& gui_host, const GuiOptions& options,
               LoopedSignal signal) {
    Plugin& plugin = session->plugin();
    GuiRun run(plugin, gui_host, options);
    Status status = Done{};
    {
        AudioLoop audio(plugin, session->host(), std::move(signal));
        status = audio.start();
        if (status) status = run.find_extensions();
        for (uint32_t i = 0; status && i < options.reopen; ++i) {
            status = run.open();
            if (status) status = run.serve(k_reopen_frames, false);
            run.close();
        }
        if (status) status = run.open();
        if (status) run.report();
        const std::optional<uint32_t> frames =
            options.frames ? options.frames : options.screenshot ? std::optional(k_screenshot_frames) : std::nullopt;
        if (status) status = run.serve(frames, true);
        if (status && options.screenshot) status = run.screenshot(*options.screenshot);
        if (status) run.report();
        run.finish();
        audio.stop();
        if (status) status = audio.result();
    }
    session.reset();  // the plug-in goes while our window is still there
    return status;
}

}  // namespace host
