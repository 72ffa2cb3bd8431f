#pragma once
// Texts across the VST 3 boundary, for plug-in and host alike: UTF-8 on our side, UTF-16 (and
// cut UTF-8 arrays) in the ABI's structs.
#include <string>
#include <string_view>

#include "types.hpp"

namespace vst3_abi {

// Writes `text` into `out` (`capacity` units, null included), cut at a whole character.
void copy_utf16(std::string_view text, char16* out, std::size_t capacity);
// The null-terminated UTF-16 `text` (at most `capacity` units) as UTF-8; unpaired surrogates become U+FFFD.
std::string utf8_of(const char16* text, std::size_t capacity);
// Copies `text` into `out` (`capacity` bytes, null included), cut at a whole character.
void copy_utf8(std::string_view text, char* out, std::size_t capacity);

}  // namespace vst3_abi
