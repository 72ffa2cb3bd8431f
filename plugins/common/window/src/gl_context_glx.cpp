/*
 * Wraps a GLX context for X11 windows. choose_gl_visual picks the visual that a window must be
 * created with, and create makes a legacy context for that visual. make_current, swap and restore
 * bracket each frame: make_current records the display, drawables and context that were current so
 * that restore can put them back. On its first success it also turns the swap interval to zero
 * through whichever swap-control extension the server lists.
 */
#include "glx_context.hpp"

#include <string_view>

namespace window {
namespace {

using SwapIntervalExt = void (*)(Display*, GLXDrawable, int);
using SwapIntervalMesa = int (*)(unsigned);

// Looks up an extension entry point by name and casts it to F, so the caller must give the
// signature the extension defines; callers test the result for null before calling it.
template <class F>
F gl_function(const char* name) {
    return reinterpret_cast<F>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

}  // namespace

VisualInfo choose_gl_visual(Display* display, int screen) {
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
    return VisualInfo(glXChooseVisual(display, screen, attributes));
}

std::unique_ptr<GlxContext> GlxContext::create(Display* display, XVisualInfo& visual) {
    // True asks for direct rendering, and the null share list means this context shares no
    // textures or lists with any other.
    GLXContext context = glXCreateContext(display, &visual, nullptr, True);
    if (context == nullptr) return nullptr;
    return std::unique_ptr<GlxContext>(new GlxContext(display, context));
}

GlxContext::~GlxContext() {
    // Unbinds first when this context is current on the calling thread, so the thread is not left
    // bound to a destroyed context.
    if (glXGetCurrentContext() == context_) glXMakeCurrent(display_, None, nullptr);
    glXDestroyContext(display_, context_);
}

bool GlxContext::make_current(Window window) {
    previous_display_ = glXGetCurrentDisplay();
    previous_draw_ = glXGetCurrentDrawable();
    previous_read_ = glXGetCurrentReadDrawable();
    previous_context_ = glXGetCurrentContext();
    if (!glXMakeCurrent(display_, window, context_)) return false;
    // The swap interval applies to the drawable just bound, so it is set only after glXMakeCurrent
    // succeeds, and only on the first success.
    if (!vblank_checked_) stop_waiting_for_vblank(window);
    return true;
}

void GlxContext::swap(Window window) { glXSwapBuffers(display_, window); }

void GlxContext::restore() {
    if (previous_context_ != nullptr && previous_display_ != nullptr) {
        // glXMakeContextCurrent can restore separate draw and read drawables; with no recorded
        // context, this one is simply released.
        glXMakeContextCurrent(previous_display_, previous_draw_, previous_read_, previous_context_);
    } else {
        glXMakeCurrent(display_, None, nullptr);
    }
}

// The frames run on the host's GUI thread, which must never sit out a
// display refresh in a buffer swap.
void GlxContext::stop_waiting_for_vblank(Window window) {
    vblank_checked_ = true;
    const char* extensions = glXQueryExtensionsString(display_, DefaultScreen(display_));
    const std::string_view available = extensions != nullptr ? extensions : "";
    if (available.find("GLX_EXT_swap_control") != std::string_view::npos) {
        if (auto set = gl_function<SwapIntervalExt>("glXSwapIntervalEXT")) set(display_, window, 0);
    } else if (available.find("GLX_MESA_swap_control") != std::string_view::npos) {
        if (auto set = gl_function<SwapIntervalMesa>("glXSwapIntervalMESA")) set(0);
    }
}

}  // namespace window
