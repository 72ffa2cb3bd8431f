// The size an editor window opens at on a screen smaller than its saved size.
#include <gtest/gtest.h>

#include "window/embedded_editor.hpp"

namespace {

using framework::Size;

// Sizes are logical pixels. The work area is divided by the scale, each side is clamped to it on
// its own, and the minimum wins over the work area.
TEST(SizeOnScreen, ASavedSizeNeverOpensLargerThanTheWorkAreaNorBelowTheMinimum) {
    constexpr Size minimum{960, 610};
    struct Case {
        const char* name;
        Size saved;
        std::optional<Size> work_area;
        double scale;
        Size shown;
    };
    const Case cases[] = {
        {"fits", {1040, 650}, Size{1920, 1040}, 1.0, {1040, 650}},
        {"too large", {5000, 4000}, Size{1920, 1040}, 1.0, {1920, 1040}},
        {"one side too large", {1200, 1500}, Size{1920, 1040}, 1.0, {1200, 1040}},
        {"at a scale the area holds less", {1800, 1000}, Size{1920, 1040}, 1.5, {1280, 693}},
        {"a screen below the minimum", {1040, 650}, Size{800, 600}, 1.0, {960, 610}},
        {"no work area known", {5000, 4000}, std::nullopt, 1.0, {5000, 4000}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(window::size_on_screen(c.saved, minimum, c.work_area, c.scale), c.shown) << c.name;
    }
}

}  // namespace
