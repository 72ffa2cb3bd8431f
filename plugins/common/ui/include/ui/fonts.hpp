#pragma once
// The editor's typefaces: Roboto Condensed Regular ("regular", all ordinary
// text) and Medium ("medium", title and big note), compiled into the library,
// plus Dear ImGui's own monospace font.
#include <imgui.h>

namespace ui {

enum class Face { Regular, Medium, Mono };

struct TextStyle {
    Face face;
    float size;  // px
};

constexpr TextStyle regular(float size) { return {Face::Regular, size}; }

inline constexpr TextStyle BODY = regular(16.0f);          // body and button text
inline constexpr TextStyle TITLE{Face::Medium, 26.0f};     // the plug-in's name
inline constexpr TextStyle BIG_NOTE{Face::Medium, 54.0f};  // the followed note
inline constexpr TextStyle MONO{Face::Mono, 13.0f};        // ImGui's default font

// Build step: loads every face at every size the editor draws into the atlas,
// rasterised at `scale` window pixels per logical pixel and drawn at the
// logical size, and makes "regular" at the body size the default font.
void install_fonts(ImGuiIO& io, float scale = 1.0f);

// The loaded font for a style in the current context; the default font when
// that face and size were not loaded.
ImFont* font(TextStyle style);

// The logical pixel size a loaded font draws at.
inline float drawn_size(const ImFont& f) { return f.FontSize * f.Scale; }

// Size of a single-line text drawn in a style.
ImVec2 text_size(const char* begin, const char* end, TextStyle style);

}  // namespace ui
