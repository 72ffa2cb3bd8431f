#pragma once
// A VST 3 plug-in's editor view driven through CLAP's gui, timer-support and
// posix-fd-support calls: the view is made by the controller and attached to
// the host's window; its frame passes resize requests on to the host's gui
// extension (and confirms a granted size with onSize), and its run loop (on
// Linux) registers the view's timers and descriptor with the host's timer and
// descriptor support. Main (GUI) thread only.
#include <optional>
#include <vector>

#include "clap_abi/clap.hpp"
#include "vst3_abi/vst3.hpp"

namespace tools::vst3 {

class EditorBridge final : public vst3_abi::IPlugFrame, public vst3_abi::IRunLoop {
public:
    EditorBridge(const clap_host_t& host, vst3_abi::IEditController& controller)
        : host_(host), controller_(controller) {}
    ~EditorBridge() { destroy(); }
    EditorBridge(const EditorBridge&) = delete;
    EditorBridge& operator=(const EditorBridge&) = delete;

    // The CLAP gui calls.
    bool create(const char* api, bool is_floating);
    void destroy();
    bool set_scale(double scale);
    bool get_size(uint32_t& width, uint32_t& height);
    bool set_size(uint32_t width, uint32_t height);
    bool set_parent(const clap_window_t& window);
    // The host's timer and descriptor callbacks.
    void on_timer(clap_id timer_id);
    void on_fd(int fd);

    vst3_abi::tresult VST3_ABI_CALL queryInterface(const vst3_abi::TUID iid, void** obj) override;
    uint32_t VST3_ABI_CALL addRef() override { return 1; }
    uint32_t VST3_ABI_CALL release() override { return 1; }

    vst3_abi::tresult VST3_ABI_CALL resizeView(vst3_abi::IPlugView* view, vst3_abi::ViewRect* new_size) override;

    vst3_abi::tresult VST3_ABI_CALL registerEventHandler(vst3_abi::IEventHandler* handler,
                                                         vst3_abi::FileDescriptor fd) override;
    vst3_abi::tresult VST3_ABI_CALL unregisterEventHandler(vst3_abi::IEventHandler* handler) override;
    vst3_abi::tresult VST3_ABI_CALL registerTimer(vst3_abi::ITimerHandler* handler,
                                                  vst3_abi::TimerInterval milliseconds) override;
    vst3_abi::tresult VST3_ABI_CALL unregisterTimer(vst3_abi::ITimerHandler* handler) override;

private:
    template <class Extension>
    const Extension* host_extension(const char* id) const {
        return static_cast<const Extension*>(host_.get_extension(&host_, id));
    }

    const clap_host_t& host_;
    vst3_abi::IEditController& controller_;
    vst3_abi::IPlugView* view_ = nullptr;  // one reference held
    bool attached_ = false;
    std::vector<std::pair<vst3_abi::ITimerHandler*, clap_id>> timers_;
    std::vector<std::pair<vst3_abi::IEventHandler*, int>> fds_;
};

}  // namespace tools::vst3
