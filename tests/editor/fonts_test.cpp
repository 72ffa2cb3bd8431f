// The embedded typefaces in the atlas: every face and size the editor draws,
// and the glyphs beyond ASCII that its texts use.
#include <gtest/gtest.h>

#include "editor_harness.hpp"
#include "ui/fonts.hpp"

namespace vorel::editor::test {
namespace {

TEST(EditorFonts, EveryStyleTheEditorDrawsIsLoadedWithItsSpecialGlyphs) {
    EditorHarness harness;  // opens a window: fonts and theme are built
    const ui::TextStyle styles[] = {ui::regular(9.0f),  ui::regular(10.0f), ui::regular(11.0f),
                                    ui::regular(12.0f), ui::regular(13.0f), ui::regular(14.0f),
                                    ui::BODY,           ui::TITLE,          ui::BIG_NOTE};
    for (const ui::TextStyle& style : styles) {
        ImFont* font = ui::font(style);
        EXPECT_EQ(font->FontSize, style.size);
        for (ImWchar c : {0x00B7, 0x2013, 0x2014, 0x2212}) {
            EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << style.size << " U+" << std::hex << c;
        }
    }
    EXPECT_NE(ui::font(ui::BIG_NOTE), ui::font(ui::regular(54.0f)));
    EXPECT_EQ(ImGui::GetIO().FontDefault, ui::font(ui::BODY));
    EXPECT_EQ(ui::font(ui::MONO)->FontSize, 13.0f);
}

TEST(EditorFonts, AtAHostScaleGlyphsAreRasterisedLargerButDrawnAtTheLogicalSize) {
    EditorHarness harness;
    const ImVec2 logical = ui::text_size("HARMONIC EQ", nullptr, ui::BODY);
    ui::install_fonts(ImGui::GetIO(), 2.0f);
    ImFont* body = ui::font(ui::BODY);
    EXPECT_EQ(body->FontSize, 32.0f);
    EXPECT_FLOAT_EQ(ui::drawn_size(*body), 16.0f);
    EXPECT_EQ(ImGui::GetIO().FontDefault, body);
    const ImVec2 scaled = ui::text_size("HARMONIC EQ", nullptr, ui::BODY);
    EXPECT_NEAR(scaled.x, logical.x, 1.0f);
    EXPECT_NEAR(scaled.y, logical.y, 1.0f);
}

}  // namespace
}  // namespace vorel::editor::test
