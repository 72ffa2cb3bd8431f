#include "gui_command.hpp"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gui_window.hpp"
#include "png_file.hpp"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

// One host frame: an editor draws at least once in it.
constexpr std::chrono::milliseconds k_frame{40};
constexpr uint32_t k_screenshot_frames = 25;  // without --frames
constexpr uint32_t k_reopen_frames = 3;       // each editor opened by --reopen lives this long
// Scripted pointer input: when it starts, and in how many moves a grip drag
// goes the distance.
constexpr uint32_t k_script_first_frame = 3;
constexpr uint32_t k_drag_moves = 10;
// From the editor's bottom-right corner to the middle of its resize grip, in
// logical pixels (the panel's 8 px margin and half the 12 px grip).
constexpr double k_grip_inset = 14.0;

std::string size_text(WindowSize s) { return std::to_string(s.width) + " x " + std::to_string(s.height); }

struct PointerStep {
    PointerAction action;
    int x;
    int y;
};

// The clicks, then the grip drag, as pointer steps in the editor window's
// pixels, one per host frame.
std::vector<PointerStep> pointer_script(const GuiOptions& o, WindowSize editor, double scale) {
    std::vector<PointerStep> steps;
    for (const PointerPoint& c : o.clicks) {
        steps.insert(steps.end(), {{PointerAction::Move, c.x, c.y},
                                   {PointerAction::Press, c.x, c.y},
                                   {PointerAction::Release, c.x, c.y}});
    }
    if (!o.drag_grip) return steps;
    const int inset = static_cast<int>(std::lround(k_grip_inset * scale));
    const int x = static_cast<int>(editor.width) - inset;
    const int y = static_cast<int>(editor.height) - inset;
    steps.insert(steps.end(), {{PointerAction::Move, x, y}, {PointerAction::Press, x, y}});
    for (int i = 1; i <= static_cast<int>(k_drag_moves); ++i) {
        const int m = static_cast<int>(k_drag_moves);
        steps.push_back({i < m ? PointerAction::Move : PointerAction::Release, x + o.drag_grip->dx * i / m,
                         y + o.drag_grip->dy * i / m});
    }
    return steps;
}

class GuiRun {
public:
    GuiRun(Plugin& plugin, GuiHost& gui_host, const GuiOptions& options)
        : plugin_(plugin), gui_host_(gui_host), options_(options) {}

    Status find_extensions();
    Status open();
    void close();
    // Serves the window and the editor for `frames` host frames, or until
    // the window is closed; the scripted pointer input plays during the
    // first frames (and the run lasts until it is done).
    Status serve(std::optional<uint32_t> frames, bool pointer_input);
    Status screenshot(const std::string& path) const;
    void report() const;
    // The editor goes as the options say: closed (as DAWs do), left open
    // for the plug-in's destruction, or after our window.
    void finish();

private:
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
    api_ = GuiWindow::api();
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

Status GuiRun::serve(std::optional<uint32_t> frames, bool pointer_input) {
    const std::vector<PointerStep> script =
        pointer_input ? pointer_script(options_, editor_size(), options_.scale.value_or(1.0)) : std::vector<PointerStep>{};
    const uint32_t script_end = script.empty() ? 0 : k_script_first_frame + static_cast<uint32_t>(script.size());
    Clock::time_point frame_end = Clock::now() + k_frame;
    uint32_t frame = 0;
    while (!frames || frame < std::max(*frames, script_end)) {
        window_->serve_until(gui_host_.next_timer(frame_end));
        fire_timers();
        plugin_.serve_main_thread();
        const Status resized = serve_resize();
        if (!resized) return resized;
        if (window_->closed() || gui_host_.closed_by_plugin()) break;
        if (Clock::now() < frame_end) continue;
        if (frame >= k_script_first_frame && frame < script_end) {
            const PointerStep& step = script[frame - k_script_first_frame];
            if (!window_->send_pointer(step.action, step.x, step.y)) return fail("the editor's window is missing from ours");
        }
        ++frame;
        // A late frame does not shorten the next: an editor that draws slowly
        // still gets a whole frame to take in each step of the script.
        frame_end = Clock::now() + k_frame;
    }
    return Done{};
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
