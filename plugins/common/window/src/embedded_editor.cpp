#include "window/embedded_editor.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>

#include "callback_pacer.hpp"
#include "toolkit_window.hpp"

namespace window {
namespace {

PixelSize pixels(framework::Size size) { return {size.width, size.height}; }

std::optional<framework::Size> work_area_of(const clap_window_t* parent) {
    const std::optional<PixelSize> area = work_area(parent);
    if (!area) return std::nullopt;
    return framework::Size{area->width, area->height};
}

class EmbeddedEditor final : public framework::Editor, private WindowHandler {
public:
    EmbeddedEditor(framework::EditorSize& size, framework::EditorHost& host, std::unique_ptr<ui::FrameClient> client)
        : Editor(size), host_(host), client_(std::move(client)) {}
    ~EmbeddedEditor() override { destroy(); }

    bool create(std::string_view api, bool is_floating) override;
    void destroy() override;
    bool set_parent(const clap_window_t& parent) override;
    bool set_scale(double scale) override;
    bool show() override { return set_visible(true); }
    bool hide() override { return set_visible(false); }
    void on_timer(clap_id timer_id) override;
    void on_fd(int fd) override;
    void on_main_thread() override;
    void params_changed() override { redraw_soon_.store(true, std::memory_order_relaxed); }
    // The saved size, within the work area the window opens on: the main
    // screen's until the parent is known (a host may ask before it has one).
    framework::Size size() const override {
        if (!work_area_) work_area_ = work_area_of(nullptr);
        return framework::scaled(size_on_screen(editor_size().get(), editor_size().minimum(), *work_area_, scale()),
                                 scale());
    }

private:
    // WindowHandler
    void input(const InputEvent& event) override {
        if (window_) window_->queue(event);
    }
    void resized(PixelSize) override { redraw_soon_.store(true, std::memory_order_relaxed); }
    void draw() override { run_frame(); }
    void tick() override;
    KeyUse key_use() const override { return window_ ? window_->key_use() : KeyUse{}; }

    bool set_visible(bool visible);
    void adopt_scale(double scale);
    void watch_events();
    void unwatch_events();
    void run_frame();
    void follow_request(const ui::FrameRequest& request);
    void request_size(ui::LogicalSize size);

    framework::EditorHost& host_;
    std::unique_ptr<ui::FrameClient> client_;
    bool created_ = false;
    std::optional<clap_id> timer_;
    std::unique_ptr<CallbackPacer> pacer_;  // drives the window when the host has no timers
    std::unique_ptr<ToolkitWindow> window_;
    bool scale_from_host_ = false;                // set_scale was called; else the system's scale applies
    std::optional<int> watched_fd_;               // the window's events come through the host's fd support
    std::optional<framework::Size> resize_from_;  // the size when a grip drag began
    // The work area of the screen the window opens on, in its pixels, once asked for.
    mutable std::optional<std::optional<framework::Size>> work_area_;
    bool in_frame_ = false;
    std::atomic<bool> redraw_soon_{false};
};

bool EmbeddedEditor::create(std::string_view api, bool is_floating) {
    if (created_ || !is_api_supported(api, is_floating)) return false;
    if (needs_host_timer()) {
        clap_id id = 0;
        if (host_.register_timer(static_cast<uint32_t>(k_tick.count()), id)) {
            timer_ = id;
        } else {
            pacer_ = std::make_unique<CallbackPacer>(k_tick, [this] { host_.request_callback(); });
        }
    }
    created_ = true;
    return true;
}

void EmbeddedEditor::destroy() {
    unwatch_events();
    window_.reset();
    if (timer_) host_.unregister_timer(*timer_);
    timer_.reset();
    pacer_.reset();
    work_area_.reset();  // the next window may open on another screen
    created_ = false;
}

bool EmbeddedEditor::set_parent(const clap_window_t& parent) {
    if (!created_ || parent.api == nullptr || std::strcmp(parent.api, framework::k_window_api) != 0) return false;
    unwatch_events();
    window_.reset();  // a new parent gets a new window
    const framework::Size told = size();
    work_area_ = work_area_of(&parent);
    window_ = ToolkitWindow::open(parent, pixels(size()), scale(), *client_, *this);
    if (!window_) return false;
    if (size() != told) host_.request_resize(size());  // the parent is on a smaller screen
    if (!scale_from_host_) {
        if (const std::optional<double> system = window_->native().system_scale()) adopt_scale(*system);
    }
    watch_events();
    return true;
}

// A scale from the host, at any time: an open window grows or shrinks to the
// new physical size, and the host is asked to follow.
bool EmbeddedEditor::set_scale(double scale) {
    if (!Editor::set_scale(scale)) return false;
    scale_from_host_ = true;
    if (window_) {
        window_->native().resize(pixels(size()));
        host_.request_resize(size());
    }
    return true;
}

// The system's scale for a host that gives none (a Windows host at 150 %
// that never calls set_scale, say); a later set_scale from the host wins.
void EmbeddedEditor::adopt_scale(double scale) {
    if (scale == this->scale() || !Editor::set_scale(scale)) return;
    window_->native().resize(pixels(size()));
    host_.request_resize(size());
}

bool EmbeddedEditor::set_visible(bool visible) {
    if (!created_) return false;
    if (window_) window_->native().set_visible(visible);
    return true;
}

// Where the host watches file descriptors, the window's events are read as
// soon as they arrive; the timer then only paces the frames.
void EmbeddedEditor::watch_events() {
    const int fd = window_->native().event_fd();
    if (fd >= 0 && host_.register_fd(fd)) watched_fd_ = fd;
}

void EmbeddedEditor::unwatch_events() {
    if (watched_fd_) host_.unregister_fd(*watched_fd_);
    watched_fd_.reset();
}

void EmbeddedEditor::on_timer(clap_id timer_id) {
    if (!window_ || timer_id != timer_) return;
    if (watched_fd_) {
        window_->native().pump_queued();
    } else {
        window_->native().pump();
    }
    tick();
}

void EmbeddedEditor::on_fd(int fd) {
    if (!window_ || fd != watched_fd_) return;
    window_->native().pump();
    tick();
}

void EmbeddedEditor::on_main_thread() {
    if (!window_ || !pacer_) return;
    window_->native().pump();
    tick();
}

void EmbeddedEditor::tick() {
    if (!window_ || !window_->native().shown()) return;
    const bool asked = redraw_soon_.exchange(false, std::memory_order_relaxed);
    if (asked || window_->frame_due(ToolkitWindow::Clock::now())) run_frame();
}

void EmbeddedEditor::run_frame() {
    // The host may answer a resize request by resizing our window at once,
    // which can bring a paint message in before this frame is done.
    if (in_frame_ || !window_) return;
    in_frame_ = true;
    const std::optional<ui::FrameRequest> request = window_->draw(*client_, scale());
    in_frame_ = false;
    if (request) follow_request(*request);
}

// Sizes asked for by the grip, and the host told once an edit of the saved
// state is finished: a stroke of drawn gains, a shape, a grip drag that
// changed the size.
void EmbeddedEditor::follow_request(const ui::FrameRequest& request) {
    if (request.resize) {
        if (!resize_from_) resize_from_ = editor_size().get();
        request_size(*request.resize);
    } else if (resize_from_) {
        if (editor_size().get() != *resize_from_) host_.mark_dirty();
        resize_from_.reset();
    }
    if (request.state_edited) host_.mark_dirty();
}

// The editor size is recorded before the host is asked, because a host may
// confirm with set_size from inside its answer; a refusal restores it.
void EmbeddedEditor::request_size(ui::LogicalSize wanted) {
    const framework::Size logical{wanted.width, wanted.height};
    const framework::Size previous = editor_size().get();
    if (logical == previous) return;
    editor_size().set(logical);
    if (!host_.request_resize(size())) {
        editor_size().set(previous);
        return;
    }
    if (window_) window_->native().resize(pixels(size()));
}

}  // namespace

framework::Size size_on_screen(framework::Size saved, framework::Size minimum, std::optional<framework::Size> work_area,
                               double scale) {
    if (!work_area || !(scale > 0.0)) return saved;
    const auto fit = [&](uint32_t side, uint32_t least, uint32_t area) {
        const double largest = std::floor(static_cast<double>(area) / scale);
        return std::max(least, std::min(side, static_cast<uint32_t>(std::min(largest, double{UINT32_MAX}))));
    };
    return {fit(saved.width, minimum.width, work_area->width), fit(saved.height, minimum.height, work_area->height)};
}

std::unique_ptr<framework::Editor> make_embedded_editor(framework::EditorSize& size, framework::EditorHost& host,
                                                        std::unique_ptr<ui::FrameClient> client) {
    return std::make_unique<EmbeddedEditor>(size, host, std::move(client));
}

}  // namespace window
