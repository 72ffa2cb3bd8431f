/*
 * Wraps the plug-in's Editor as the host's view. The host sets a frame, attaches the view to a
 * native parent window, and later removes and releases it; each step is forwarded to the editor.
 * On Linux, the editor's timer and descriptor requests go to the run loop taken from the frame,
 * through RunLoopClient slots that call back into the editor. The destructor detaches, drops the
 * run loop, and tells the owner through `closed` before releasing the owner.
 */
#include "plug_view.hpp"

#include <cstring>

namespace framework::vst3 {
namespace {

using namespace vst3_abi;

#if defined(_WIN32)
constexpr const char* k_platform_type = k_platform_type_hwnd;
#else
constexpr const char* k_platform_type = k_platform_type_x11_embed_window_id;
#endif

// The origin is always 0,0, and right and bottom carry the size: 800 by 600 gives {0, 0, 800,
// 600}.
ViewRect rect_of(Size size) { return {0, 0, static_cast<int32_t>(size.width), static_cast<int32_t>(size.height)}; }

}  // namespace

PlugView::PlugView(FUnknown& owner, Editor& editor, void (*closed)(FUnknown& owner, PlugView* view))
    : owner_(owner), editor_(editor), closed_(closed) {
    // This reference is held until the destructor, so the owner outlives the view.
    owner_.addRef();
    // Every client calls the same editor; only in_use and timer_id tell the slots apart.
    for (RunLoopClient& timer : timers_) timer.editor = &editor_;
    fd_client_.editor = &editor_;
}

PlugView::~PlugView() {
    // Detaches first, so the editor is destroyed and its registrations are dropped before the run
    // loop goes.
    if (attached_) removed();
    setFrame(nullptr);
    // The owner hears of the close while its reference is still held.
    closed_(owner_, this);
    owner_.release();
}

// ---- FUnknown

tresult PlugView::queryInterface(const TUID iid, void** obj) {
    if (obj == nullptr) return result_invalid_argument;
    if (FUnknown::iid.matches(iid) || IPlugView::iid.matches(iid)) {
        *obj = static_cast<IPlugView*>(this);
    } else if (IPlugViewContentScaleSupport::iid.matches(iid)) {
        *obj = static_cast<IPlugViewContentScaleSupport*>(this);
    } else {
        *obj = nullptr;
        return result_no_interface;
    }
    // Each successful query hands out one reference that the caller must release.
    addRef();
    return result_ok;
}

uint32_t PlugView::addRef() { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32_t PlugView::release() {
    // The last release deletes the view, which runs the destructor above.
    const uint32_t left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

// ---- IPlugView

tresult PlugView::isPlatformTypeSupported(FIDString type) {
    return type != nullptr && std::strcmp(type, k_platform_type) == 0 ? result_true : result_false;
}

tresult PlugView::attached(void* parent, FIDString type) {
    // A second attach, a null parent or another platform string fails without touching the editor.
    if (attached_ || parent == nullptr || isPlatformTypeSupported(type) != result_true) return result_false;
    clap_window_t window{};
    window.api = k_window_api;
#if defined(_WIN32)
    window.win32 = parent;
#else
    window.x11 = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(parent));
#endif
    try {
        // On any failure the created editor is destroyed, so a later attached can start again.
        if (!editor_.create(k_window_api, false)) return result_false;
        if (!editor_.set_parent(window)) {
            editor_.destroy();
            return result_false;
        }
    } catch (...) {
        editor_.destroy();
        return result_out_of_memory;
    }
    attached_ = true;
    return result_ok;
}

tresult PlugView::removed() {
    if (!attached_) return result_false;
    // attached_ clears only after the editor and its run-loop registrations are gone.
    editor_.destroy();
    leave_run_loop();
    attached_ = false;
    return result_ok;
}

tresult PlugView::getSize(ViewRect* size) {
    if (size == nullptr) return result_invalid_argument;
    *size = rect_of(editor_.size());
    return result_ok;
}

tresult PlugView::onSize(ViewRect* new_size) {
    if (new_size == nullptr) return result_invalid_argument;
    // Negative extents clamp to 0: {10, 0, 5, 50} gives a width of 0 and a height of 50.
    const Size size{static_cast<uint32_t>(std::max(new_size->right - new_size->left, 0)),
                    static_cast<uint32_t>(std::max(new_size->bottom - new_size->top, 0))};
    return editor_.set_size(size) ? result_ok : result_false;
}

tresult PlugView::setFrame(IPlugFrame* frame) {
    // Registrations on the old run loop are dropped before its reference is released.
    if (run_loop_ != nullptr) {
        leave_run_loop();
        run_loop_->release();
        run_loop_ = nullptr;
    }
    frame_ = frame;
#if !defined(_WIN32)
    void* found = nullptr;
    // The reference from queryInterface is kept until the frame changes; on Windows run_loop_
    // stays null, so the register calls fail.
    if (frame_ != nullptr && frame_->queryInterface(IRunLoop::iid.bytes, &found) == result_ok)
        run_loop_ = static_cast<IRunLoop*>(found);
#endif
    return result_ok;
}

tresult PlugView::checkSizeConstraint(ViewRect* rect) {
    if (rect == nullptr) return result_invalid_argument;
    *rect = rect_of(editor_.size());
    return result_ok;
}

tresult PlugView::setContentScaleFactor(ScaleFactor factor) {
    return editor_.set_scale(factor) ? result_ok : result_false;
}

// ---- the editor's requests

bool PlugView::request_resize(Size physical) {
    ViewRect rect = rect_of(physical);
    return frame_ != nullptr && frame_->resizeView(this, &rect) == result_ok;
}

bool PlugView::register_timer(uint32_t period_ms, clap_id& timer_id) {
    if (run_loop_ == nullptr) return false;
    // Takes the first free slot, and its index becomes the id, so slot 2 gives id 2 and
    // unregister_timer can index back.
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        RunLoopClient& timer = timers_[i];
        if (timer.in_use) continue;
        if (run_loop_->registerTimer(&timer, period_ms) != result_ok) return false;
        timer.in_use = true;
        timer.timer_id = static_cast<clap_id>(i);
        timer_id = timer.timer_id;
        return true;
    }
    return false;
}

bool PlugView::unregister_timer(clap_id timer_id) {
    // Ids that are out of range or already free are rejected.
    if (run_loop_ == nullptr || timer_id >= timers_.size() || !timers_[timer_id].in_use) return false;
    run_loop_->unregisterTimer(&timers_[timer_id]);
    timers_[timer_id].in_use = false;
    return true;
}

bool PlugView::register_fd(int fd) {
    // Only one descriptor is watched at a time.
    if (run_loop_ == nullptr || watched_fd_ || run_loop_->registerEventHandler(&fd_client_, fd) != result_ok)
        return false;
    watched_fd_ = fd;
    return true;
}

bool PlugView::unregister_fd(int fd) {
    if (run_loop_ == nullptr || watched_fd_ != fd) return false;
    run_loop_->unregisterEventHandler(&fd_client_);
    watched_fd_.reset();
    return true;
}

void PlugView::leave_run_loop() {
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].in_use) unregister_timer(static_cast<clap_id>(i));
    }
    if (watched_fd_) unregister_fd(*watched_fd_);
}

// ---- RunLoopClient

tresult PlugView::RunLoopClient::queryInterface(const TUID iid, void** obj) {
    if (obj == nullptr) return result_invalid_argument;
    // The client is not reference-counted here, because it lives inside the view.
    if (FUnknown::iid.matches(iid) || ITimerHandler::iid.matches(iid)) {
        *obj = static_cast<ITimerHandler*>(this);
    } else if (IEventHandler::iid.matches(iid)) {
        *obj = static_cast<IEventHandler*>(this);
    } else {
        *obj = nullptr;
        return result_no_interface;
    }
    return result_ok;
}

void PlugView::RunLoopClient::onTimer() {
    // A tick that arrives after its slot is freed is ignored.
    if (in_use) editor->on_timer(timer_id);
}

void PlugView::RunLoopClient::onFDIsSet(FileDescriptor fd) { editor->on_fd(fd); }

}  // namespace framework::vst3
