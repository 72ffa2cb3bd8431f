/*
 * Encodes an RGBA image as PNG in memory through stb_image_write's callback writer, collects the
 * bytes in a vector, then hands the whole vector to write_file in a single call.
 */
#include "gui/png_file.hpp"

#include <cstdint>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO  // files go through write_file, which takes UTF-8 paths on every system
#include <stb/stb_image_write.h>

#include "vorel/tools/files.hpp"

namespace host {
namespace {

// stb may call this several times per image; each call appends its chunk after the ones before it.
void append(void* context, void* data, int size) {
    auto& bytes = *static_cast<std::vector<uint8_t>*>(context);
    const auto* begin = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), begin, begin + size);
}

}  // namespace

tools::Status write_png(const std::string& path, const Image& image) {
    std::vector<uint8_t> bytes;
    // The row stride in bytes for tightly packed four-channel rows.
    const int stride = static_cast<int>(image.width * 4);
    if (stbi_write_png_to_func(append, &bytes, static_cast<int>(image.width), static_cast<int>(image.height), 4,
                               image.rgba.data(), stride) == 0) {
        return tools::fail("cannot encode " + path + " as PNG");
    }
    return tools::write_file(path, bytes);
}

}  // namespace host
