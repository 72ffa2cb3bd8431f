#include "ui/fonts.hpp"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace ui {
namespace embedded {
extern const unsigned char roboto_condensed_regular_bytes[];
extern const std::size_t roboto_condensed_regular_size;
extern const unsigned char roboto_condensed_medium_bytes[];
extern const std::size_t roboto_condensed_medium_size;
}  // namespace embedded

namespace {

// Latin-1, the en and em dashes of the descriptions and the note readout, and
// the minus sign of the octave button. The atlas keeps a pointer to it.
constexpr ImWchar k_glyph_ranges[] = {0x0020, 0x00FF, 0x2013, 0x2014, 0x2212, 0x2212, 0};

constexpr float k_regular_sizes[] = {9.0f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 16.0f};
constexpr float k_medium_sizes[] = {TITLE.size, BIG_NOTE.size};

const unsigned char* face_bytes(Face face) {
    return face == Face::Medium ? embedded::roboto_condensed_medium_bytes : embedded::roboto_condensed_regular_bytes;
}

std::size_t face_size(Face face) {
    return face == Face::Medium ? embedded::roboto_condensed_medium_size : embedded::roboto_condensed_regular_size;
}

// The key a face is registered under; the atlas names each font "<key> <size>px".
const char* face_key(Face face) { return face == Face::Medium ? "medium" : "regular"; }

ImFont* add_face(ImFontAtlas& atlas, Face face, float size, float scale) {
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;  // the atlas keeps a copy of its own
    std::snprintf(config.Name, sizeof config.Name, "%s %.0fpx", face_key(face), size);
    // ImGui only reads font data it does not own.
    void* data = const_cast<unsigned char*>(face_bytes(face));
    return atlas.AddFontFromMemoryTTF(data, static_cast<int>(face_size(face)), size * scale, &config, k_glyph_ranges);
}

// Glyphs are rasterised at the window's pixel size; the font draws them at
// its logical size.
void draw_at_logical_size(ImFontAtlas& atlas, float scale) {
    for (ImFont* f : atlas.Fonts) f->Scale = 1.0f / scale;
}

bool registered_as(const ImFont& font, Face face) {
    if (!font.ConfigData) return false;
    const char* key = face_key(face);
    const std::size_t length = std::strlen(key);
    return std::strncmp(font.ConfigData->Name, key, length) == 0 && font.ConfigData->Name[length] == ' ';
}

Face face_of(const ImFont& font) {
    if (registered_as(font, Face::Regular)) return Face::Regular;
    if (registered_as(font, Face::Medium)) return Face::Medium;
    return Face::Mono;
}

}  // namespace

// ImGui has no fallback chain between fonts: a glyph missing from a face
// draws the atlas's fallback character, so the ranges above cover every text
// of the editor. The monospace style is ImGui's own default font.
void install_fonts(ImGuiIO& io, float scale) {
    if (!(scale > 0.0f)) scale = 1.0f;
    ImFontAtlas& atlas = *io.Fonts;
    atlas.Clear();
    for (float size : k_regular_sizes) {
        ImFont* loaded = add_face(atlas, Face::Regular, size, scale);
        if (size == BODY.size) io.FontDefault = loaded;
    }
    for (float size : k_medium_sizes) add_face(atlas, Face::Medium, size, scale);
    ImFontConfig mono;
    mono.SizePixels = MONO.size * scale;
    atlas.AddFontDefault(&mono);
    atlas.Build();
    draw_at_logical_size(atlas, scale);
}

ImFont* font(TextStyle style) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    for (ImFont* candidate : atlas.Fonts) {
        if (face_of(*candidate) == style.face &&
            (style.face == Face::Mono || std::fabs(drawn_size(*candidate) - style.size) < 0.01f)) {
            return candidate;
        }
    }
    return ImGui::GetIO().FontDefault ? ImGui::GetIO().FontDefault : atlas.Fonts[0];
}

ImVec2 text_size(const char* begin, const char* end, TextStyle style) {
    ImFont* f = font(style);
    return f->CalcTextSizeA(drawn_size(*f), FLT_MAX, 0.0f, begin, end);
}

}  // namespace ui
