#include "gl_renderer.hpp"

#include <imgui.h>
#include <imgui_impl_opengl2.h>

#if defined(_WIN32)
#include <windows.h>
#endif
#include <GL/gl.h>

namespace window {

bool open_renderer() { return ImGui_ImplOpenGL2_Init(); }

void close_renderer() { ImGui_ImplOpenGL2_Shutdown(); }

void prepare_frame() { ImGui_ImplOpenGL2_NewFrame(); }

void drop_font_texture() { ImGui_ImplOpenGL2_DestroyFontsTexture(); }

void render(ImDrawData* draw_data) {
    // The editor paints every pixel; clearing only keeps a stale frame from
    // showing through while the window grows.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL2_RenderDrawData(draw_data);
}

}  // namespace window
