#pragma once
// Texts across the VST 3 boundary: UTF-8 inside, UTF-16 outside.
#include <string>
#include <string_view>

#include "vst3_abi/types.hpp"

namespace framework::vst3 {

// Writes `text` into `out` (`capacity` units, null included), cut at a whole character.
void copy_utf16(std::string_view text, vst3_abi::char16* out, std::size_t capacity);
// The null-terminated UTF-16 `text` (at most `capacity` units) as UTF-8; unpaired surrogates become U+FFFD.
std::string utf8_of(const vst3_abi::char16* text, std::size_t capacity);
// Copies `text` into `out` (`capacity` bytes, null included), cut at a whole character.
void copy_utf8(std::string_view text, char* out, std::size_t capacity);

}  // namespace framework::vst3
