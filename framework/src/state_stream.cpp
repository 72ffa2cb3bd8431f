/*
 * Frames a state document for a host stream as an 8-byte little-endian length followed by the
 * bytes, and reads that framing back, refusing lengths over k_max_state_bytes before allocating.
 */
#include "framework/state_stream.hpp"

#include <array>
#include <cstdint>

namespace framework {
namespace {

constexpr std::size_t k_length_bytes = 8;

// Loops because a stream may write fewer bytes than asked; a count of zero or less fails, and a
// count above what is left is clamped.
bool write_all(const clap_ostream_t& stream, const char* data, uint64_t size) {
    while (size > 0) {
        const int64_t written = stream.write(&stream, data, size);
        if (written <= 0) return false;
        const auto count = std::min(static_cast<uint64_t>(written), size);
        data += count;
        size -= count;
    }
    return true;
}

bool read_all(const clap_istream_t& stream, char* data, uint64_t size) {
    while (size > 0) {
        const int64_t read = stream.read(&stream, data, size);
        if (read <= 0) return false;
        const auto count = std::min(static_cast<uint64_t>(read), size);
        data += count;
        size -= count;
    }
    return true;
}

}  // namespace

bool write_state_blob(const clap_ostream_t& stream, std::string_view document) {
    std::array<char, k_length_bytes> length{};
    const uint64_t size = document.size();
    // Byte i holds bits 8i to 8i+7: a size of 300 writes 2C 01 then six zero bytes.
    for (std::size_t i = 0; i < k_length_bytes; ++i) length[i] = static_cast<char>(size >> (8 * i));
    return write_all(stream, length.data(), length.size()) && write_all(stream, document.data(), document.size());
}

std::optional<std::string> read_state_blob(const clap_istream_t& stream) {
    std::array<char, k_length_bytes> length{};
    if (!read_all(stream, length.data(), length.size())) return std::nullopt;
    uint64_t size = 0;
    for (std::size_t i = 0; i < k_length_bytes; ++i) size |= uint64_t{static_cast<unsigned char>(length[i])} << (8 * i);
    // Checked before the string is sized, so a corrupt length cannot cause a huge allocation.
    if (size > k_max_state_bytes) return std::nullopt;
    std::string document(size, '\0');
    if (!read_all(stream, document.data(), size)) return std::nullopt;
    return document;
}

}  // namespace framework
