/*
 * Lets a host that speaks CLAP's gui calls drive a VST3 plug-in's editor view. The bridge also
 * acts as the view's frame and, off Windows, its run loop. Calls follow create, an optional
 * set_scale, then set_parent to attach, with destroy detaching before release. Resize, timer and
 * file-descriptor requests from the view go to the host's CLAP gui, timer and fd extensions. Each
 * registered handler is stored with the host's id or descriptor, so on_timer and on_fd can route
 * the host's callbacks back to it.
 */
#include "vst3_editor.hpp"

#include <algorithm>
#include <cstring>

namespace tools::vst3 {
namespace {

using namespace vst3_abi;

#if defined(_WIN32)
// Only the platform's native window API is accepted: win32 with HWND, or X11 with an embedded
// window id.
constexpr const char* k_api = clap_abi::k_window_api_win32;
constexpr const char* k_platform_type = k_platform_type_hwnd;
#else
constexpr const char* k_api = clap_abi::k_window_api_x11;
constexpr const char* k_platform_type = k_platform_type_x11_embed_window_id;
#endif

}  // namespace

bool EditorBridge::create(const char* api, bool is_floating) {
    // Only one view exists at a time, and floating windows are refused.
    if (view_ != nullptr || is_floating || api == nullptr || std::strcmp(api, k_api) != 0) return false;
    view_ = controller_.createView(k_view_type_editor);
    if (view_ == nullptr) return false;
    if (view_->isPlatformTypeSupported(k_platform_type) != result_true) {
        // The view is not yet attached, so destroy only clears the frame and releases it.
        destroy();
        return false;
    }
    // With this as the frame, the view's resize requests reach resizeView; destroy clears the
    // frame again.
    view_->setFrame(this);
    return true;
}

void EditorBridge::destroy() {
    if (view_ == nullptr) return;
    // removed is sent only if attaching succeeded.
    if (attached_) view_->removed();
    attached_ = false;
    view_->setFrame(nullptr);
    view_->release();
    view_ = nullptr;
}

bool EditorBridge::set_scale(double scale) {
    if (view_ == nullptr) return false;
    void* found = nullptr;
    if (view_->queryInterface(IPlugViewContentScaleSupport::iid.bytes, &found) != result_ok) return false;
    auto* support = static_cast<IPlugViewContentScaleSupport*>(found);
    const bool taken = support->setContentScaleFactor(static_cast<float>(scale)) == result_ok;
    // The interface obtained from queryInterface is released once the factor is passed on.
    support->release();
    return taken;
}

bool EditorBridge::get_size(uint32_t& width, uint32_t& height) {
    ViewRect rect{};
    if (view_ == nullptr || view_->getSize(&rect) != result_ok) return false;
    // A negative extent is clamped to 0, so left 100 and right 40 gives width 0.
    width = static_cast<uint32_t>(std::max(rect.right - rect.left, 0));
    height = static_cast<uint32_t>(std::max(rect.bottom - rect.top, 0));
    return true;
}

bool EditorBridge::set_size(uint32_t width, uint32_t height) {
    // The new size is always given at the origin.
    ViewRect rect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    return view_ != nullptr && view_->onSize(&rect) == result_ok;
}

bool EditorBridge::set_parent(const clap_window_t& window) {
    if (view_ == nullptr || attached_) return false;
#if defined(_WIN32)
    void* parent = window.win32;
#else
    // The X11 window id travels in a pointer-sized value.
    void* parent = reinterpret_cast<void*>(static_cast<uintptr_t>(window.x11));
#endif
    // Attaching can happen only once until destroy.
    attached_ = view_->attached(parent, k_platform_type) == result_ok;
    return attached_;
}

void EditorBridge::on_timer(clap_id timer_id) {
    // Only the first entry with the id is notified.
    for (const auto& [handler, id] : timers_) {
        if (id == timer_id) {
            handler->onTimer();
            return;
        }
    }
}

void EditorBridge::on_fd(int fd) {
    for (const auto& [handler, watched] : fds_) {
        if (watched == fd) {
            handler->onFDIsSet(fd);
            return;
        }
    }
}

tresult EditorBridge::queryInterface(const TUID iid, void** obj) {
    if (obj == nullptr) return result_invalid_argument;
    // The run loop is offered only off Windows, so only views embedded through X11 can reach the
    // timer and descriptor registration.
    if (FUnknown::iid.matches(iid) || IPlugFrame::iid.matches(iid)) {
        *obj = static_cast<IPlugFrame*>(this);
#if !defined(_WIN32)
    } else if (IRunLoop::iid.matches(iid)) {
        *obj = static_cast<IRunLoop*>(this);
#endif
    } else {
        *obj = nullptr;
        return result_no_interface;
    }
    return result_ok;
}

// The host's answer decides; a granted size is confirmed to the view.
tresult EditorBridge::resizeView(IPlugView* view, ViewRect* new_size) {
    const auto* gui = host_extension<clap_host_gui_t>(clap_abi::k_ext_gui);
    if (view == nullptr || new_size == nullptr || gui == nullptr) return result_false;
    const auto width = static_cast<uint32_t>(std::max(new_size->right - new_size->left, 0));
    const auto height = static_cast<uint32_t>(std::max(new_size->bottom - new_size->top, 0));
    if (!gui->request_resize(&host_, width, height)) return result_false;
    // The view is resized only after the host grants it; a refused request leaves the view as it
    // was.
    view->onSize(new_size);
    return result_ok;
}

tresult EditorBridge::registerEventHandler(IEventHandler* handler, FileDescriptor fd) {
    const auto* fds = host_extension<clap_host_posix_fd_support_t>(clap_abi::k_ext_posix_fd_support);
    // The descriptor is watched for reading only, and a registration the host refuses is not
    // recorded.
    if (handler == nullptr || fds == nullptr || !fds->register_fd(&host_, fd, clap_abi::posix_fd_read))
        return result_false;
    fds_.emplace_back(handler, fd);
    return result_ok;
}

tresult EditorBridge::unregisterEventHandler(IEventHandler* handler) {
    const auto* fds = host_extension<clap_host_posix_fd_support_t>(clap_abi::k_ext_posix_fd_support);
    // Only the first entry for the handler is removed, so a handler with two descriptors needs two
    // calls.
    const auto found = std::find_if(fds_.begin(), fds_.end(), [&](const auto& f) { return f.first == handler; });
    if (found == fds_.end()) return result_false;
    // Without the host extension, the entry is still dropped here.
    if (fds != nullptr) fds->unregister_fd(&host_, found->second);
    fds_.erase(found);
    return result_ok;
}

tresult EditorBridge::registerTimer(ITimerHandler* handler, TimerInterval milliseconds) {
    const auto* timers = host_extension<clap_host_timer_support_t>(clap_abi::k_ext_timer_support);
    clap_id id = 0;
    // The host writes the timer's id into id, and on_timer later matches against that id.
    if (handler == nullptr || timers == nullptr ||
        !timers->register_timer(&host_, static_cast<uint32_t>(milliseconds), &id))
        return result_false;
    timers_.emplace_back(handler, id);
    return result_ok;
}

tresult EditorBridge::unregisterTimer(ITimerHandler* handler) {
    const auto* timers = host_extension<clap_host_timer_support_t>(clap_abi::k_ext_timer_support);
    const auto found = std::find_if(timers_.begin(), timers_.end(), [&](const auto& t) { return t.first == handler; });
    if (found == timers_.end()) return result_false;
    // As with descriptors, the local entry is dropped even if the host extension is missing.
    if (timers != nullptr) timers->unregister_timer(&host_, found->second);
    timers_.erase(found);
    return result_ok;
}

}  // namespace tools::vst3
