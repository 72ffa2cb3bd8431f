#pragma once
// Class and interface identifiers: 16 bytes, written as four 32-bit words l1 l2 l3 l4.
// On Windows the bytes are in the order of COM's GUID: l1 little-endian, then the high and the
// low half of l2, each little-endian, then l3 and l4 big-endian. Elsewhere all four words are
// big-endian. The text form, the 32 hexadecimal digits of l1 to l4, is the same everywhere.
// Uid takes the place of the standard's FUID class, which never crosses the ABI.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vst3_abi {

using TUID = char[16];  // an identifier as it crosses the ABI (as an argument, a pointer to 16 bytes)

struct Uid {
    char bytes[16];  // in this platform's order, ready to pass as a TUID

    constexpr bool operator==(const Uid&) const = default;
    // True when the 16 bytes at `tuid` are this identifier.
    constexpr bool matches(const char* tuid) const;
};

// The identifier of the words l1 to l4, in this platform's byte order.
constexpr Uid make_uid(uint32_t l1, uint32_t l2, uint32_t l3, uint32_t l4);
// The 16 bytes at `tuid` as an identifier.
constexpr Uid uid_from_bytes(const char* tuid);
// Word `index` (0 to 3: l1 to l4) of `uid`.
constexpr uint32_t uid_word(const Uid& uid, int index);
// The 32 upper-case hexadecimal digits of l1 to l4, null-terminated.
constexpr std::array<char, 33> uid_text(const Uid& uid);
// The identifier of 32 hexadecimal digits of either case; empty for any other text.
constexpr std::optional<Uid> parse_uid(std::string_view text);

// ---------------------------------------------------------------------------------------------

namespace uid_detail {

// Byte i of an identifier in memory is byte k_text_byte[i] of l1 l2 l3 l4 written big-endian.
// Each order is its own inverse, so the same table also maps the text's bytes to memory.
#if defined(_WIN32)
inline constexpr int k_text_byte[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
#else
inline constexpr int k_text_byte[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
#endif

constexpr int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace uid_detail

constexpr bool Uid::matches(const char* tuid) const {
    for (int i = 0; i < 16; ++i)
        if (bytes[i] != tuid[i]) return false;
    return true;
}

constexpr Uid make_uid(uint32_t l1, uint32_t l2, uint32_t l3, uint32_t l4) {
    const uint32_t words[4] = {l1, l2, l3, l4};
    Uid uid{};
    for (int i = 0; i < 16; ++i) {
        const int at = uid_detail::k_text_byte[i];
        uid.bytes[i] = static_cast<char>((words[at / 4] >> (24 - 8 * (at % 4))) & 0xFF);
    }
    return uid;
}

constexpr Uid uid_from_bytes(const char* tuid) {
    Uid uid{};
    for (int i = 0; i < 16; ++i) uid.bytes[i] = tuid[i];
    return uid;
}

constexpr uint32_t uid_word(const Uid& uid, int index) {
    uint32_t word = 0;
    for (int at = 4 * index; at < 4 * index + 4; ++at)
        word = (word << 8) | static_cast<unsigned char>(uid.bytes[uid_detail::k_text_byte[at]]);
    return word;
}

constexpr std::array<char, 33> uid_text(const Uid& uid) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<char, 33> text{};
    for (int at = 0; at < 16; ++at) {
        const auto byte = static_cast<unsigned char>(uid.bytes[uid_detail::k_text_byte[at]]);
        text[2 * at] = digits[byte >> 4];
        text[2 * at + 1] = digits[byte & 0xF];
    }
    return text;
}

constexpr std::optional<Uid> parse_uid(std::string_view text) {
    if (text.size() != 32) return std::nullopt;
    Uid uid{};
    for (int at = 0; at < 16; ++at) {
        const int high = uid_detail::hex_digit_value(text[2 * at]);
        const int low = uid_detail::hex_digit_value(text[2 * at + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        uid.bytes[uid_detail::k_text_byte[at]] = static_cast<char>(high * 16 + low);
    }
    return uid;
}

}  // namespace vst3_abi
