/*
 * Runs the host under a virtual display, reads the PNG it writes back as packed RGB bytes, counts
 * exact colours in it, writes saved-state files and picks values out of the host's text output.
 * show ties these together: it adds the screenshot option, runs the command and loads the picture,
 * recording a failure for a bad exit or a missing file.
 */
#include "gui_runner.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace gui_test {
namespace {

// The accent bar alone is 4 x 26 px. Small type is left out: its edges are
// blended, few pixels keep the exact colour.
struct PaletteColour {
    const char* name;
    uint32_t rgb;
    int at_least;
};
constexpr PaletteColour k_palette_colours[] = {
    {"ACCENT", 0xFF0160, 4 * 26}, {"BG_TOP", 0x141518, 1000},      {"BG_BOTTOM", 0x0E0F11, 1000},
    {"CARD_TOP", 0x222429, 1000}, {"CARD_BOTTOM", 0x191B1F, 1000}, {"WELL", 0x090A0B, 10000},
    {"LINE", 0x2C2F35, 1000},     {"INK", 0xE8E9EC, 20},  // the solid strokes of the large type
};

}  // namespace

host_test::Run run_on_display(const std::vector<std::string>& command) {
    // The command follows "--" so that the display wrapper does not read its options.
    std::vector<std::string> line = {ON_DISPLAY, "--screen", "1920x1200x24", "--"};
    line.insert(line.end(), command.begin(), command.end());
    return host_test::run(line);
}

std::optional<Image> read_png(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = host_test::file_bytes(path);
    // A missing or empty file gives no image, as does one stb cannot decode.
    if (bytes.empty()) return std::nullopt;
    Image image;
    int channels = 0;
    // Asking for 3 channels makes stb convert any PNG to RGB, so rgb holds width * height * 3
    // bytes.
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &image.width, &image.height, &channels, 3);
    if (pixels == nullptr) return std::nullopt;
    image.rgb.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 3);
    stbi_image_free(pixels);
    return image;
}

Shown show(const std::string& name, std::vector<std::string> options,
           const std::function<host_test::Run(const std::vector<std::string>&)>& run_gui,
           const std::function<std::string(const std::filesystem::path&)>& path_text) {
    const std::filesystem::path path = host_test::work_dir(name) / "editor.png";
    options.insert(options.end(), {"--screenshot", path_text(path)});
    // A failed read leaves shot empty, and count_colour then finds nothing in it.
    Shown shown{run_gui(options), {}};
    EXPECT_EQ(shown.run.exit_code, 0) << shown.run.err;
    const std::optional<Image> shot = read_png(path);
    EXPECT_TRUE(shot) << path;
    if (shot) shown.shot = *shot;
    return shown;
}

int count_colour(const Image& image, uint32_t rgb) {
    int count = 0;
    // i + 2 < size skips a trailing partial pixel; each triple packs into 0xRRGGBB.
    for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
        const uint32_t c = (uint32_t{image.rgb[i]} << 16) | (uint32_t{image.rgb[i + 1]} << 8) | image.rgb[i + 2];
        if (c == rgb) ++count;
    }
    return count;
}

void expect_palette_colours(const Image& shot) {
    for (const PaletteColour& c : k_palette_colours) {
        EXPECT_GE(count_colour(shot, c.rgb), c.at_least) << c.name;
    }
}

void write_state_file(const std::filesystem::path& path, const std::string& document) {
    std::string blob;
    // Byte i holds bits 8i to 8i+7 of the length: a 300-byte document starts 0x2C 0x01, then six
    // zeros.
    for (int i = 0; i < 8; ++i) blob.push_back(static_cast<char>((document.size() >> (8 * i)) & 0xFF));
    std::ofstream(path, std::ios::binary) << blob << document;
}

std::string report_line(const std::string& out, const std::string& prefix) {
    // The leading newline lets a match on the first line count as the start of a line.
    const std::string text = "\n" + out;
    const std::size_t at = text.find("\n" + prefix);
    if (at == std::string::npos) return "";
    const std::size_t from = at + 1 + prefix.size();
    // With no newline after the match, the rest of the output is taken.
    std::string line = text.substr(from, text.find('\n', from) - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a Windows program's line end
    return line;
}

double leading_number(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod skips leading spaces; when it reads no number, end stays at the start.
    return end == text.c_str() ? NAN : value;
}

}  // namespace gui_test
