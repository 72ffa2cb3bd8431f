/*
 * Wraps a WGL context for a Win32 window's device context. create first sets a pixel format on the
 * DC, which Windows allows only once per window, and then makes a legacy context for it.
 * make_current saves the calling thread's DC and context for restore, and on its first success
 * sets the swap interval to zero through wglSwapIntervalEXT when the driver offers it.
 */
#include "wgl_context.hpp"

namespace window {
namespace {

using SwapIntervalExt = BOOL(WINAPI*)(int);

PIXELFORMATDESCRIPTOR wanted_format() {
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof(format);
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.cAlphaBits = 8;
    format.iLayerType = PFD_MAIN_PLANE;
    return format;
}

}  // namespace

std::unique_ptr<WglContext> WglContext::create(HDC dc) {
    const PIXELFORMATDESCRIPTOR format = wanted_format();
    const int index = ChoosePixelFormat(dc, &format);
    // ChoosePixelFormat returns 0 when nothing comes close, and otherwise the nearest match, which
    // can differ from the request, for example in depth bits.
    if (index == 0 || !SetPixelFormat(dc, index, &format)) return nullptr;
    HGLRC context = wglCreateContext(dc);
    if (context == nullptr) return nullptr;
    return std::unique_ptr<WglContext>(new WglContext(dc, context));
}

WglContext::~WglContext() {
    if (wglGetCurrentContext() == context_) wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context_);
}

bool WglContext::make_current() {
    previous_dc_ = wglGetCurrentDC();
    previous_context_ = wglGetCurrentContext();
    if (!wglMakeCurrent(dc_, context_)) return false;
    if (!vblank_checked_) stop_waiting_for_vblank();
    return true;
}

void WglContext::swap() { SwapBuffers(dc_); }

void WglContext::restore() {
    if (previous_context_ != nullptr) {
        wglMakeCurrent(previous_dc_, previous_context_);
    } else {
        wglMakeCurrent(nullptr, nullptr);
    }
}

// The frames run on the host's GUI thread, which must never sit out a
// display refresh in a buffer swap.
void WglContext::stop_waiting_for_vblank() {
    vblank_checked_ = true;
    const auto set =
        reinterpret_cast<SwapIntervalExt>(reinterpret_cast<void*>(wglGetProcAddress("wglSwapIntervalEXT")));
    if (set != nullptr) set(0);
}

}  // namespace window
