#include "gui_command.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gui_window.hpp"
#include "params.hpp"
#include "png_file.hpp"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

// One host frame: an editor draws at least once in it.
constexpr std::chrono::milliseconds k_frame{40};
constexpr uint32_t k_screenshot_frames = 25;  // without --frames
constexpr uint32_t k_reopen_frames = 3;       // each editor opened by --reopen lives this long
constexpr uint32_t k_rescale_frames = 5;      // after --rescale
// Scripted pointer input: when it starts, how long the run goes on after it,
// and in how many moves a drag goes the distance.
constexpr uint32_t k_script_first_frame = 3;
constexpr uint32_t k_script_last_frames = 2;  // after the last step, for the editor to take it in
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

// A press at (x, y), the pointer moved by (dx, dy) in even steps, released there.
void add_drag(std::vector<PointerStep>& steps, int x, int y, GripDrag by) {
    steps.insert(steps.end(), {{PointerAction::Move, x, y}, {PointerAction::Press, x, y}});
    const int m = static_cast<int>(k_drag_moves);
    for (int i = 1; i <= m; ++i) steps.push_back({PointerAction::Move, x + by.dx * i / m, y + by.dy * i / m});
    steps.push_back({PointerAction::Release, x + by.dx, y + by.dy});
}

// The clicks, the drags, then the grip drag, as pointer steps in the editor
// window's pixels, one per host frame.
std::vector<PointerStep> pointer_script(const GuiOptions& o, WindowSize editor, double scale) {
    std::vector<PointerStep> steps;
    for (const PointerPoint& c : o.clicks) {
        steps.insert(steps.end(), {{PointerAction::Move, c.x, c.y},
                                   {PointerAction::Press, c.x, c.y},
                                   {PointerAction::Release, c.x, c.y}});
    }
    for (const PointerDrag& d : o.drags) add_drag(steps, d.from.x, d.from.y, d.by);
    if (!o.drag_grip) return steps;
    const int inset = static_cast<int>(std::lround(k_grip_inset * scale));
    add_drag(steps, static_cast<int>(editor.width) - inset, static_cast<int>(editor.height) - inset, *o.drag_grip);
    return steps;
}

class GuiRun {
public:
    GuiRun(Plugin& plugin, GuiHost& gui_host, const GuiOptions& options, AudioLoop& audio, const EditRecord& edits)
        : plugin_(plugin), gui_host_(gui_host), options_(options), audio_(audio), edits_(edits) {}

    Status find_extensions();
    Status open();
    void close();
    // Serves the window and the editor for `frames` host frames, or until
    // the window is closed; the scripted pointer input plays during the
    // first frames (and the run lasts until it is done).
    Status serve(std::optional<uint32_t> frames, bool pointer_input);
    Status screenshot(const std::string& path) const;
    // A new scale factor for the open editor, then a few frames for the
    // editor to ask for its new size and draw at it.
    Status rescale(double scale);
    void report() const;
    // Where the keyboard is, while the editor is open.
    void report_focus() const;
    // What the host got from the session: the parameter edits handed over,
    // and how often the state was marked dirty.
    void report_edits() const;
    // The editor goes as the options say: closed (as DAWs do), left open
    // for the plug-in's destruction, or after our window.
    void finish();

private:
    Status serve_resize();
    void fire_timers();
    void serve_fds(const std::vector<int>& ready);
    WindowSize editor_size() const;

    Plugin& plugin_;
    GuiHost& gui_host_;
    const GuiOptions& options_;
    AudioLoop& audio_;
    const EditRecord& edits_;
    const clap_plugin_posix_fd_support_t* fd_support_ = nullptr;
    uint32_t frames_served_ = 0;  // over every editor opened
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
    fd_support_ = static_cast<const clap_plugin_posix_fd_support_t*>(plugin_.extension(clap_abi::k_ext_posix_fd_support));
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
    if (!gui_->show(p)) return fail("the editor could not be shown");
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
    const uint32_t script_size = static_cast<uint32_t>(script.size());
    const uint32_t script_end = script.empty() ? 0 : k_script_first_frame + script_size + k_script_last_frames;
    Clock::time_point frame_end = Clock::now() + k_frame;
    uint32_t frame = 0;
    while (!frames || frame < std::max(*frames, script_end)) {
        serve_fds(window_->serve_until(gui_host_.next_timer(frame_end), gui_host_.watched_fds()));
        fire_timers();
        const bool flush = options_.flush_every > 0 && frames_served_ % options_.flush_every == 0;
        plugin_.serve_main_thread(flush, edits_.clap());
        const Status resized = serve_resize();
        if (!resized) return resized;
        if (window_->closed() || gui_host_.closed_by_plugin()) break;
        if (Clock::now() < frame_end) continue;
        if (frame >= k_script_first_frame && frame < k_script_first_frame + script_size) {
            const PointerStep& step = script[frame - k_script_first_frame];
            if (!window_->send_pointer(step.action, step.x, step.y)) return fail("the editor's window is missing from ours");
        }
        ++frame;
        if (++frames_served_ >= options_.stopped_frames) audio_.play();
        frame_end += k_frame;
    }
    return Done{};
}

void GuiRun::serve_fds(const std::vector<int>& ready) {
    if (fd_support_ == nullptr) return;
    for (const int fd : ready) fd_support_->on_fd(&plugin_.clap(), fd, clap_abi::posix_fd_read);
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

Status GuiRun::rescale(double scale) {
    if (!gui_->set_scale(&plugin_.clap(), scale)) return fail("the editor refused the scale factor " + std::to_string(scale));
    return serve(k_rescale_frames, false);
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

void GuiRun::report_focus() const { std::printf("keyboard focus: %s\n", window_->keyboard_focus().c_str()); }

// One line per parameter that the plug-in edited: "edits Tilt: 1 begin, 9
// values, 1 end, in order; last 12 dB/oct; now 12 dB/oct".
void GuiRun::report_edits() const {
    const std::vector<ParamInfo> params = param_infos(plugin_);
    for (const auto& [id, c] : edits_.counts()) {
        const auto info = std::find_if(params.begin(), params.end(), [id = id](const ParamInfo& p) { return p.id == id; });
        const std::string name = info != params.end() ? info->name : std::to_string(id);
        const std::string last = value_text(plugin_, id, c.last_value).value_or("?");
        const std::string now = value_text(plugin_, id, current_value(plugin_, id).value_or(0.0)).value_or("?");
        std::printf("edits %s: %d begin, %d values, %d end, %s; last %s; now %s\n", name.c_str(), c.begins, c.values,
                    c.ends, c.in_order && !c.open ? "in order" : "out of order", last.c_str(), now.c_str());
    }
    for (const ParamInfo& p : params) {
        const std::optional<double> now = current_value(plugin_, p.id);
        if (!now || *now == p.default_value) continue;
        std::printf("param %s: %s\n", p.name.c_str(), value_text(plugin_, p.id, *now).value_or("?").c_str());
    }
    std::printf("state marked dirty: %d\n", gui_host_.dirty_marks());
}

}  // namespace

Status run_gui(std::unique_ptr<Session> session, GuiHost& gui_host, const GuiOptions& options,
               LoopedSignal signal, uint32_t block) {
    Plugin& plugin = session->plugin();
    EditRecord edits;
    Status status = Done{};
    {
        AudioLoop audio(plugin, session->host(), std::move(signal), block, edits.clap());
        GuiRun run(plugin, gui_host, options, audio, edits);
        status = audio.start(options.stopped_frames > 0);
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
        if (status && options.rescale) status = run.rescale(*options.rescale);
        if (status && options.screenshot) status = run.screenshot(*options.screenshot);
        if (status) run.report();
        if (status) run.report_focus();
        run.finish();
        audio.stop();
        if (status) status = audio.result();
        if (status) run.report_edits();
    }
    session.reset();  // the plug-in goes while our window is still there
    return status;
}

}  // namespace host
