#pragma once
// The editor embedded in a VST 3 host: the plug-in's one Editor object behind
// IPlugView, in the host's HWND (Windows) or X11 window (Linux). As in the
// CLAP build only the editor resizes itself (its grip): it asks the host's
// frame, and the host's onSize must confirm the size it already has. Keys go
// to the host, so its shortcuts keep working. On Linux the window is driven by
// the host's run loop: a timer per editor timer and a handler for the X
// connection's descriptor.
//
// Main (GUI) thread only. The view holds a reference to its component, and
// the component knows its one open view (Component::view_closed).
#include <array>
#include <atomic>
#include <optional>

#include "framework/editor.hpp"
#include "vst3_abi/vst3.hpp"

namespace framework::vst3 {

class PlugView final : public vst3_abi::IPlugView, public vst3_abi::IPlugViewContentScaleSupport {
public:
    // `owner` (referenced until the view goes) is told through `closed` when the view goes.
    PlugView(vst3_abi::FUnknown& owner, Editor& editor, void (*closed)(vst3_abi::FUnknown& owner, PlugView* view));
    ~PlugView();
    PlugView(const PlugView&) = delete;
    PlugView& operator=(const PlugView&) = delete;

    // What the editor asks of its host while this view is open (EditorHost's calls).
    bool request_resize(Size physical);
    bool register_timer(uint32_t period_ms, clap_id& timer_id);
    bool unregister_timer(clap_id timer_id);
    bool register_fd(int fd);
    bool unregister_fd(int fd);

    // FUnknown
    vst3_abi::tresult VST3_ABI_CALL queryInterface(const vst3_abi::TUID iid, void** obj) override;
    uint32_t VST3_ABI_CALL addRef() override;
    uint32_t VST3_ABI_CALL release() override;

    // IPlugView
    vst3_abi::tresult VST3_ABI_CALL isPlatformTypeSupported(vst3_abi::FIDString type) override;
    vst3_abi::tresult VST3_ABI_CALL attached(void* parent, vst3_abi::FIDString type) override;
    vst3_abi::tresult VST3_ABI_CALL removed() override;
    vst3_abi::tresult VST3_ABI_CALL onWheel(float) override { return vst3_abi::result_false; }
    vst3_abi::tresult VST3_ABI_CALL onKeyDown(vst3_abi::char16, int16_t, int16_t) override {
        return vst3_abi::result_false;
    }
    vst3_abi::tresult VST3_ABI_CALL onKeyUp(vst3_abi::char16, int16_t, int16_t) override {
        return vst3_abi::result_false;
    }
    vst3_abi::tresult VST3_ABI_CALL getSize(vst3_abi::ViewRect* size) override;
    vst3_abi::tresult VST3_ABI_CALL onSize(vst3_abi::ViewRect* new_size) override;
    vst3_abi::tresult VST3_ABI_CALL onFocus(vst3_abi::TBool) override { return vst3_abi::result_ok; }
    vst3_abi::tresult VST3_ABI_CALL setFrame(vst3_abi::IPlugFrame* frame) override;
    vst3_abi::tresult VST3_ABI_CALL canResize() override { return vst3_abi::result_false; }
    vst3_abi::tresult VST3_ABI_CALL checkSizeConstraint(vst3_abi::ViewRect* rect) override;

    // IPlugViewContentScaleSupport
    vst3_abi::tresult VST3_ABI_CALL setContentScaleFactor(ScaleFactor factor) override;

private:
    // A host run loop's callback into the editor: one timer, or the descriptor handler.
    class RunLoopClient final : public vst3_abi::ITimerHandler, public vst3_abi::IEventHandler {
    public:
        vst3_abi::tresult VST3_ABI_CALL queryInterface(const vst3_abi::TUID iid, void** obj) override;
        uint32_t VST3_ABI_CALL addRef() override { return 1; }  // owned by the view
        uint32_t VST3_ABI_CALL release() override { return 1; }
        void VST3_ABI_CALL onTimer() override;
        void VST3_ABI_CALL onFDIsSet(vst3_abi::FileDescriptor fd) override;

        Editor* editor = nullptr;
        clap_id timer_id = 0;
        bool in_use = false;
    };
    static constexpr std::size_t k_max_timers = 4;

    void leave_run_loop();

    vst3_abi::FUnknown& owner_;
    Editor& editor_;
    void (*closed_)(vst3_abi::FUnknown& owner, PlugView* view);
    std::atomic<uint32_t> references_{1};
    vst3_abi::IPlugFrame* frame_ = nullptr;   // the host's; not referenced, as hosts expect
    vst3_abi::IRunLoop* run_loop_ = nullptr;  // Linux: from the frame, one reference held
    bool attached_ = false;
    std::array<RunLoopClient, k_max_timers> timers_{};
    RunLoopClient fd_client_{};
    std::optional<int> watched_fd_;
};

}  // namespace framework::vst3
