/*
 * Converts text between UTF-8 strings and fixed-capacity char16 or char buffers. decode_utf8 reads
 * one code point at a time, and append_utf8 writes one. copy_utf16 and copy_utf8 stop before a
 * code point that would not fit, and they end the output with a zero whenever capacity is nonzero.
 * utf8_of reads until a zero unit or the capacity is reached, and turns lone surrogates into
 * U+FFFD.
 */
#include "vst3_abi/text.hpp"

#include <cstdint>

namespace vst3_abi {
namespace {

constexpr char32_t k_replacement = 0xFFFD;

// The code point starting at text[at], and its length in bytes; malformed bytes give U+FFFD, 1.
std::pair<char32_t, std::size_t> decode_utf8(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {lead, 1};
    // A lead byte from 0x80 to 0xBF is a continuation byte. It gets length 0 and becomes U+FFFD.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || at + length > text.size()) return {k_replacement, 1};
    // The mask keeps the lead's payload bits. For lead 0xE2 the length is 3, so the mask is 0x7F
    // >> 3 = 0x0F, which keeps 4 bits.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return {k_replacement, 1};
        // Each continuation byte adds its low 6 bits below the bits gathered so far.
        code = (code << 6) | (next & 0x3F);
    }
    return {code, length};
}

void append_utf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

void copy_utf16(std::string_view text, char16* out, std::size_t capacity) {
    if (capacity == 0) return;
    std::size_t used = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto [code, length] = decode_utf8(text, at);
        const std::size_t units = code >= 0x10000 ? 2 : 1;
        // Using >= keeps one slot for the terminating zero. With capacity 4 and 2 units used, a
        // surrogate pair gives 2 + 2 = 4, so the loop stops instead of splitting the pair.
        if (used + units >= capacity) break;
        if (units == 2) {
            // For U+1F600, code - 0x10000 = 0xF600. Its top bits give 0xD83D and its low 10 bits
            // give 0xDE00.
            out[used++] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out[used++] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out[used++] = static_cast<char16_t>(code);
        }
        at += length;
    }
    out[used] = 0;
}

std::string utf8_of(const char16* text, std::size_t capacity) {
    std::string out;
    for (std::size_t at = 0; text != nullptr && at < capacity && text[at] != 0; ++at) {
        const char16_t unit = text[at];
        const bool high = unit >= 0xD800 && unit < 0xDC00;
        const bool low = unit >= 0xDC00 && unit < 0xE000;
        // A high surrogate combines only when a low surrogate follows inside the capacity.
        // Otherwise it falls to the U+FFFD branch.
        if (high && at + 1 < capacity && text[at + 1] >= 0xDC00 && text[at + 1] < 0xE000) {
            append_utf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[at + 1]} - 0xDC00));
            ++at;
        } else {
            append_utf8(out, high || low ? k_replacement : char32_t{unit});
        }
    }
    return out;
}

void copy_utf8(std::string_view text, char* out, std::size_t capacity) {
    if (capacity == 0) return;
    std::size_t used = 0;
    for (std::size_t at = 0; at < text.size();) {
        // Malformed bytes decode with length 1, so each one is copied through unchanged rather
        // than replaced.
        const std::size_t length = decode_utf8(text, at).second;
        // The check is made per code point, so truncation never cuts a multi-byte sequence, and
        // one byte stays free for the zero.
        if (used + length >= capacity) break;
        for (std::size_t i = 0; i < length; ++i) out[used++] = text[at + i];
        at += length;
    }
    out[used] = 0;
}

}  // namespace vst3_abi
