#pragma once
// Running vorel-host gui on a virtual X display and looking at its screenshots.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host_runner.hpp"

namespace gui_test {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// The command on a display of its own, large enough for any editor size tested.
host_test::Run run_on_display(const std::vector<std::string>& command);

// A gui run and the screenshot it took of the host's window.
struct Shown {
    host_test::Run run;
    Image shot;
};

// Runs `run_gui` with `options` and a screenshot into the work folder `name`,
// whose path the host is given as `path_text` writes it; checks that both worked.
Shown show(const std::string& name, std::vector<std::string> options,
           const std::function<host_test::Run(const std::vector<std::string>&)>& run_gui,
           const std::function<std::string(const std::filesystem::path&)>& path_text);

// The PNG at path, or nothing when it cannot be read.
std::optional<Image> read_png(const std::filesystem::path& path);

// How many pixels have exactly this colour (0xRRGGBB).
int count_colour(const Image& image, uint32_t rgb);

// Checks that a picture of the editor at scale 1 shows every colour that each
// of its frames paints in solid areas, over the fewest pixels each must cover.
void expect_palette_colours(const Image& shot);

// Points of the editor at its default size in its pixels, for --click
// ("X,Y") and --drag ("X,Y,DX,DY"): the Tilt knob's dial and value field, a
// drag of Tilt 90 px up, a stroke over harmonics 3 to 6 of the gain canvas,
// the HOLLOW shape, a click on the undo button (a drag that does not move).
inline constexpr const char* k_tilt_dial = "82,476";
inline constexpr const char* k_tilt_field = "82,564";
inline constexpr const char* k_tilt_up_90 = "82,476,0,-90";
inline constexpr const char* k_canvas_stroke = "363,152,66,76";
inline constexpr const char* k_hollow = "52,270";
inline constexpr const char* k_undo_click = "322,23,0,0";

// Writes a saved state as a host hands it to the plug-in: the document's
// length in 8 little-endian bytes, then the document.
void write_state_file(const std::filesystem::path& path, const std::string& document);
// A state saved with an editor of 5000 x 4000, larger than any test display.
inline constexpr const char* k_large_editor_state = R"({"params":{},"fields":{"editor":"{\"size\":[5000,4000]}"}})";

// The preset bar's name (which opens the preset menu), the menu's factory
// presets, their tag "bass", and the preset Parallel grit in it.
inline constexpr const char* k_preset_name = "420,23";
inline constexpr const char* k_factory_presets = "498,50";
inline constexpr const char* k_bass_tag = "653,71";
inline constexpr const char* k_parallel_grit = "746,428";

// The rest of the line of the host's output that starts with `prefix`;
// empty when there is none.
std::string report_line(const std::string& out, const std::string& prefix);
// The number a text starts with ("11.999999 dB/oct" gives 11.999999); NaN for none.
double leading_number(const std::string& text);

}  // namespace gui_test
