#pragma once
// Draws Dear ImGui's draw lists with OpenGL into the current context. It uses
// the fixed-function pipeline of OpenGL 1.1 (the toolkit's "opengl2" backend):
// every driver offers it in the legacy contexts we create, including software
// and remote-desktop renderers that stop short of OpenGL 3, and it needs no
// loader of entry points and no shaders. It cannot offset vertex indices, so
// one frame must stay under 65536 vertices; the editor draws under 8000.
struct ImDrawData;

namespace window {

// Each call works on the current ImGui context and OpenGL context.
bool open_renderer();
void close_renderer();
// Before ImGui::NewFrame(): creates the font texture on the first frame.
void prepare_frame();
// The font atlas was rebuilt: the next prepare_frame() uploads it again.
void drop_font_texture();
void render(ImDrawData* draw_data);

}  // namespace window
