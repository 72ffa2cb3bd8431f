#include "gui/gui_command.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gui/gui_window.hpp"
#include "gui/png_file.hpp"
#include "session/params.hpp"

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
        steps.insert(
            steps.end(),
            {{PointerAction::Move, c.x, c.y}, {PointerAction::Press, c.x, c.y}, {PointerAction::Release, c.x, c.y}});
    }
    for (const PointerDrag& d : o.drags) add_drag(steps, d.from.x, d.from.y, d.by);
    if (!o.drag_grip) return steps;
    const int inset = static_cast<int>(std::lround(k_grip_inset * scale));
    add_drag(steps, static_cast<int>(editor.width) - inset, static_cast<int>(editor.height) - inset, *o.drag_grip);
    return steps;
}

// One instance's editor in a window of ours, with the audio thread that
// processes the instance and the edits the plug-in hands over.
class GuiRun {
public:
    GuiRun(Session& session, GuiHost& gui_host, const GuiOptions& options, LoopedSignal signal, uint32_t block)
        : plugin_(session.plugin()),
          gui_host_(gui_host),
          options_(options),
          audio_(plugin_, session.host(), std::move(signal), block, edits_.clap()) {}

    // Activates the plug-in and starts its audio thread (stopped while the
    // options want the transport stopped).
    tools::Status start_audio() { return audio_.start(options_.stopped_frames > 0); }
    // Stops the audio thread; its first failure, if any.
    tools::Status stop_audio();
    tools::Status find_extensions();
    tools::Status open();
    void close();
    // The scripted pointer input for the coming frames (none without
    // `pointer_input`); the frame after its last step and the frames the
    // editor gets to take it in.
    uint32_t plan_pointer(bool pointer_input);
    // Serves the window and the editor until `deadline`.
    tools::Status serve_until(Clock::time_point deadline);
    // When this editor's next timer is due, `otherwise` without one.
    Clock::time_point next_timer(Clock::time_point otherwise) const { return gui_host_.next_timer(otherwise); }
    // The user closed our window, or the plug-in said it closed the editor's.
    bool closed() const { return window_->closed() || gui_host_.closed_by_plugin(); }
    // Ends host frame `frame`: its scripted pointer input, and the transport
    // starts once the stopped frames are over.
    tools::Status end_frame(uint32_t frame);
    tools::Status screenshot(const std::string& path) const;
    // A new scale factor for the open editor.
    tools::Status set_scale(double scale);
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
    tools::Status serve_resize();
    void fire_timers();
    void serve_fds(const std::vector<int>& ready);
    WindowSize editor_size() const;

    Plugin& plugin_;
    GuiHost& gui_host_;
    const GuiOptions& options_;
    EditRecord edits_;  // before the audio loop, which hands edits to it
    AudioLoop audio_;
    const clap_plugin_posix_fd_support_t* fd_support_ = nullptr;
    uint32_t frames_served_ = 0;  // over every editor opened
    const clap_plugin_gui_t* gui_ = nullptr;
    const clap_plugin_timer_support_t* timer_support_ = nullptr;
    std::unique_ptr<GuiWindow> window_;
    std::vector<PointerStep> script_;
    bool open_ = false;
    std::string api_;
};

tools::Status GuiRun::find_extensions() {
    gui_ = static_cast<const clap_plugin_gui_t*>(plugin_.extension(clap_abi::k_ext_gui));
    if (gui_ == nullptr) return tools::fail("the plug-in has no editor (no clap.gui extension)");
    timer_support_ = static_cast<const clap_plugin_timer_support_t*>(plugin_.extension(clap_abi::k_ext_timer_support));
    fd_support_ =
        static_cast<const clap_plugin_posix_fd_support_t*>(plugin_.extension(clap_abi::k_ext_posix_fd_support));
    api_ = GuiWindow::api();
    const clap_plugin_t* p = &plugin_.clap();
    if (!gui_->is_api_supported(p, api_.c_str(), false)) {
        return tools::fail("the plug-in's editor cannot be embedded with the " + api_ + " window API");
    }
    return tools::Done{};
}

WindowSize GuiRun::editor_size() const {
    WindowSize size;
    gui_->get_size(&plugin_.clap(), &size.width, &size.height);
    return size;
}

// In the order a DAW uses: create, scale, size, then the window to embed into.
tools::Status GuiRun::open() {
    const clap_plugin_t* p = &plugin_.clap();
    if (!gui_->create(p, api_.c_str(), false)) return tools::fail("the plug-in could not create its editor");
    open_ = true;
    if (options_.scale && !gui_->set_scale(p, *options_.scale)) {
        return tools::fail("the editor refused the scale factor " + std::to_string(*options_.scale));
    }
    const WindowSize size = editor_size();
    if (size.width == 0 || size.height == 0) return tools::fail("the editor reports no size");
    const WindowSize window_size = options_.size.value_or(size);
    if (!window_) {
        tools::Outcome<std::unique_ptr<GuiWindow>> window =
            GuiWindow::open(std::string(plugin_.descriptor().name) + " - vorel-host", window_size.width,
                            window_size.height, options_.xembed);
        if (!window) return window.failure();
        window_ = std::move(window).value();
    } else {
        window_->resize(window_size.width, window_size.height);
    }
    const clap_window_t parent = window_->parent();
    if (!gui_->set_parent(p, &parent)) return tools::fail("the editor could not open its window in ours");
    if (!gui_->show(p)) return tools::fail("the editor could not be shown");
    return tools::Done{};
}

void GuiRun::close() {
    if (!open_) return;
    gui_->destroy(&plugin_.clap());
    open_ = false;
}

tools::Status GuiRun::stop_audio() {
    audio_.stop();
    return audio_.result();
}

uint32_t GuiRun::plan_pointer(bool pointer_input) {
    script_ = pointer_input ? pointer_script(options_, editor_size(), options_.scale.value_or(1.0))
                            : std::vector<PointerStep>{};
    if (script_.empty()) return 0;
    return k_script_first_frame + static_cast<uint32_t>(script_.size()) + k_script_last_frames;
}

tools::Status GuiRun::serve_until(Clock::time_point deadline) {
    serve_fds(window_->serve_until(deadline, gui_host_.watched_fds()));
    fire_timers();
    const bool flush = options_.flush_every > 0 && frames_served_ % options_.flush_every == 0;
    plugin_.serve_main_thread(flush, edits_.clap());
    return serve_resize();
}

tools::Status GuiRun::end_frame(uint32_t frame) {
    if (++frames_served_ >= options_.stopped_frames) audio_.play();
    if (frame < k_script_first_frame || frame - k_script_first_frame >= script_.size()) return tools::Done{};
    const PointerStep& step = script_[frame - k_script_first_frame];
    if (!window_->send_pointer(step.action, step.x, step.y))
        return tools::fail("the editor's window is missing from ours");
    return tools::Done{};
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
tools::Status GuiRun::serve_resize() {
    const std::optional<WindowSize> wanted = gui_host_.take_resize_request();
    if (!wanted || !open_) return tools::Done{};
    if (!options_.size) window_->resize(wanted->width, wanted->height);
    if (!gui_->set_size(&plugin_.clap(), wanted->width, wanted->height)) {
        return tools::fail("the editor refused the size it asked for (" + size_text(*wanted) + ")");
    }
    return tools::Done{};
}

tools::Status GuiRun::set_scale(double scale) {
    if (!gui_->set_scale(&plugin_.clap(), scale))
        return tools::fail("the editor refused the scale factor " + std::to_string(scale));
    return tools::Done{};
}

tools::Status GuiRun::screenshot(const std::string& path) const {
    tools::Outcome<Image> image = window_->capture();
    if (!image) return image.failure();
    const tools::Status written = write_png(path, image.value());
    if (!written) return written;
    std::printf("screenshot: %s (%u x %u)\n", path.c_str(), image.value().width, image.value().height);
    return tools::Done{};
}

void GuiRun::finish() {
    if (options_.close_window_first) window_.reset();
    if (!options_.leave_open) close();
}

void GuiRun::report() const { std::printf("editor: %s, %s\n", api_.c_str(), size_text(editor_size()).c_str()); }

void GuiRun::report_focus() const { std::printf("keyboard focus: %s\n", window_->keyboard_focus().c_str()); }

// One line per parameter that the plug-in edited: "edits Tilt: 1 begin, 9
// values, 1 end, in order; last 12 dB/oct; now 12 dB/oct".
void GuiRun::report_edits() const {
    const std::vector<ParamInfo> params = param_infos(plugin_);
    for (const auto& [id, c] : edits_.counts()) {
        const auto info =
            std::find_if(params.begin(), params.end(), [id = id](const ParamInfo& p) { return p.id == id; });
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

using Runs = std::vector<std::unique_ptr<GuiRun>>;

// Serves the windows and editors of `runs` together for `frames` host frames,
// or until a window is closed; the scripted pointer input plays during the
// first frames (and the serving lasts until it is done). The first window
// waits for the next due time; the others are served right after it.
tools::Status serve(const Runs& runs, std::optional<uint32_t> frames, bool pointer_input) {
    uint32_t script_end = 0;
    for (const std::unique_ptr<GuiRun>& run : runs) script_end = std::max(script_end, run->plan_pointer(pointer_input));
    Clock::time_point frame_end = Clock::now() + k_frame;
    uint32_t frame = 0;
    while (!frames || frame < std::max(*frames, script_end)) {
        Clock::time_point deadline = frame_end;
        for (const std::unique_ptr<GuiRun>& run : runs) deadline = run->next_timer(deadline);
        bool closed = false;
        for (const std::unique_ptr<GuiRun>& run : runs) {
            const tools::Status served = run->serve_until(run == runs.front() ? deadline : Clock::now());
            if (!served) return served;
            closed = closed || run->closed();
        }
        if (closed) break;
        if (Clock::now() < frame_end) continue;
        for (const std::unique_ptr<GuiRun>& run : runs) {
            const tools::Status ended = run->end_frame(frame);
            if (!ended) return ended;
        }
        ++frame;
        // A late frame does not shorten the next: an editor that draws slowly
        // still gets a whole frame to take in each step of the script.
        frame_end = Clock::now() + k_frame;
    }
    return tools::Done{};
}

// Opens the editor of each instance in turn.
tools::Status open_all(const Runs& runs) {
    for (const std::unique_ptr<GuiRun>& run : runs) {
        const tools::Status opened = run->open();
        if (!opened) return opened;
    }
    return tools::Done{};
}

void close_all(const Runs& runs) {
    for (const std::unique_ptr<GuiRun>& run : runs) run->close();
}

// A new scale factor for every open editor, then a few frames for the editors
// to ask for their new sizes and draw at them.
tools::Status rescale_all(const Runs& runs, double scale) {
    for (const std::unique_ptr<GuiRun>& run : runs) {
        const tools::Status scaled = run->set_scale(scale);
        if (!scaled) return scaled;
    }
    return serve(runs, k_rescale_frames, false);
}

void report_all(const Runs& runs) {
    for (const std::unique_ptr<GuiRun>& run : runs) run->report();
}

}  // namespace

tools::Status run_gui(std::vector<GuiInstance> instances, const GuiOptions& options, const LoopedSignal& signal,
                      uint32_t block) {
    Runs runs;  // our windows outlive the plug-ins
    tools::Status status = tools::Done{};
    for (GuiInstance& instance : instances) {
        runs.push_back(std::make_unique<GuiRun>(*instance.session, *instance.gui_host, options, signal, block));
        if (status) status = runs.back()->start_audio();
        if (status) status = runs.back()->find_extensions();
    }
    for (uint32_t i = 0; status && i < options.reopen; ++i) {
        status = open_all(runs);
        if (status) status = serve(runs, k_reopen_frames, false);
        close_all(runs);
    }
    if (status) status = open_all(runs);
    if (status) report_all(runs);
    const std::optional<uint32_t> frames = options.frames       ? options.frames
                                           : options.screenshot ? std::optional(k_screenshot_frames)
                                                                : std::nullopt;
    if (status) status = serve(runs, frames, true);
    if (status && options.rescale) status = rescale_all(runs, *options.rescale);
    if (status && options.screenshot) status = runs.front()->screenshot(*options.screenshot);
    if (status) report_all(runs);
    for (const std::unique_ptr<GuiRun>& run : runs) {
        if (status) run->report_focus();
    }
    for (const std::unique_ptr<GuiRun>& run : runs) run->finish();
    for (const std::unique_ptr<GuiRun>& run : runs) {
        const tools::Status audio = run->stop_audio();
        if (status) status = audio;
    }
    for (const std::unique_ptr<GuiRun>& run : runs) {
        if (status) run->report_edits();
    }
    instances.clear();  // the plug-ins go while our windows are still there
    return status;
}

}  // namespace host
