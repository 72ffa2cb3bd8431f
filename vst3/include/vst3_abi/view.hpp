#pragma once
// IPlugView: the editor embedded in a host window, its size and the host's scale factor;
// IPlugFrame, the host's side of a resize; on Linux, the host's run loop for the editor's timers
// and file descriptors.
#include "funknown.hpp"

namespace vst3_abi {

// In physical pixels on Windows and Linux.
struct ViewRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// IPlugView::attached's parent: a HWND on Windows; on Linux an X11 window id that takes an XEmbed
// client.
inline constexpr const char8* k_platform_type_hwnd = "HWND";
inline constexpr const char8* k_platform_type_x11_embed_window_id = "X11EmbedWindowID";

class IPlugFrame;

// Called on the host's GUI thread. A resize from the host: canResize, checkSizeConstraint while
// the user drags, then onSize. A resize from the editor: IPlugFrame::resizeView, in answer to
// which the host calls onSize when the size changes; the editor resizes its window in onSize
// only. Keys come from the host (onKeyDown, onKeyUp): result_true only for a key the editor used.
class IPlugView : public FUnknown {
public:
    virtual tresult VST3_ABI_CALL isPlatformTypeSupported(FIDString type) = 0;
    // The editor creates its window inside `parent`, a window of platform type `type`.
    virtual tresult VST3_ABI_CALL attached(void* parent, FIDString type) = 0;
    // The editor removes its window; the parent is about to go.
    virtual tresult VST3_ABI_CALL removed() = 0;
    virtual tresult VST3_ABI_CALL onWheel(float distance) = 0;
    virtual tresult VST3_ABI_CALL onKeyDown(char16 key, int16_t key_code, int16_t modifiers) = 0;
    virtual tresult VST3_ABI_CALL onKeyUp(char16 key, int16_t key_code, int16_t modifiers) = 0;
    virtual tresult VST3_ABI_CALL getSize(ViewRect* size) = 0;
    virtual tresult VST3_ABI_CALL onSize(ViewRect* new_size) = 0;
    virtual tresult VST3_ABI_CALL onFocus(TBool state) = 0;
    virtual tresult VST3_ABI_CALL setFrame(IPlugFrame* frame) = 0;
    virtual tresult VST3_ABI_CALL canResize() = 0;
    // Changes `rect` to the nearest size the editor supports.
    virtual tresult VST3_ABI_CALL checkSizeConstraint(ViewRect* rect) = 0;

    static constexpr Uid iid = make_uid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
};

class IPlugFrame : public FUnknown {
public:
    virtual tresult VST3_ABI_CALL resizeView(IPlugView* view, ViewRect* new_size) = 0;

    static constexpr Uid iid = make_uid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
};

// Optional, on the view: the host's scale factor, before or after attached and whenever it
// changes. An editor that takes it (result_true) asks the host for its scaled size through
// IPlugFrame::resizeView.
class IPlugViewContentScaleSupport : public FUnknown {
public:
    using ScaleFactor = float;

    virtual tresult VST3_ABI_CALL setContentScaleFactor(ScaleFactor factor) = 0;

    static constexpr Uid iid = make_uid(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
};

// Linux only: the host's run loop, queried from the IPlugFrame (or the factory's host context).
// The host calls a handler's onFDIsSet when its descriptor is readable, and a timer's onTimer
// every interval until it is unregistered.
using FileDescriptor = int;
using TimerInterval = uint64_t;  // ms

class IEventHandler : public FUnknown {
public:
    virtual void VST3_ABI_CALL onFDIsSet(FileDescriptor fd) = 0;

    static constexpr Uid iid = make_uid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
};

class ITimerHandler : public FUnknown {
public:
    virtual void VST3_ABI_CALL onTimer() = 0;

    static constexpr Uid iid = make_uid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
};

class IRunLoop : public FUnknown {
public:
    virtual tresult VST3_ABI_CALL registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
    virtual tresult VST3_ABI_CALL unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult VST3_ABI_CALL registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
    virtual tresult VST3_ABI_CALL unregisterTimer(ITimerHandler* handler) = 0;

    static constexpr Uid iid = make_uid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
};

}  // namespace vst3_abi
