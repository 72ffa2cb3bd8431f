#pragma once
// An OpenGL context for X11 windows through GLX.
#include <memory>

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace window {

struct XFreeDeleter {
    void operator()(void* p) const { XFree(p); }
};
using VisualInfo = std::unique_ptr<XVisualInfo, XFreeDeleter>;

// A true-colour, double-buffered visual to create windows with; null when the
// display has none that GLX can draw to.
VisualInfo choose_gl_visual(Display* display, int screen);

class GlxContext {
public:
    // A legacy (compatibility) context for windows of `visual`; null on failure.
    static std::unique_ptr<GlxContext> create(Display* display, XVisualInfo& visual);
    ~GlxContext();
    GlxContext(const GlxContext&) = delete;
    GlxContext& operator=(const GlxContext&) = delete;

    // Makes this context current on `window`, remembering the caller's.
    bool make_current(Window window);
    void swap(Window window);
    void restore();

private:
    GlxContext(Display* display, GLXContext context) : display_(display), context_(context) {}
    void stop_waiting_for_vblank(Window window);

    Display* display_;
    GLXContext context_;
    bool vblank_checked_ = false;
    Display* previous_display_ = nullptr;
    GLXDrawable previous_draw_ = None;
    GLXDrawable previous_read_ = None;
    GLXContext previous_context_ = nullptr;
};

}  // namespace window
