#pragma once
// An OpenGL context for Win32 windows through WGL.
#include <memory>

#include <windows.h>

namespace window {

class WglContext {
public:
    // Gives `dc` (of a window of a CS_OWNDC class) a true-colour,
    // double-buffered pixel format and makes a legacy context for it; null on failure.
    static std::unique_ptr<WglContext> create(HDC dc);
    ~WglContext();
    WglContext(const WglContext&) = delete;
    WglContext& operator=(const WglContext&) = delete;

    // Makes this context current, remembering the caller's.
    bool make_current();
    void swap();
    void restore();

private:
    WglContext(HDC dc, HGLRC context) : dc_(dc), context_(context) {}
    void stop_waiting_for_vblank();

    HDC dc_;
    HGLRC context_;
    bool vblank_checked_ = false;
    HDC previous_dc_ = nullptr;
    HGLRC previous_context_ = nullptr;
};

}  // namespace window
