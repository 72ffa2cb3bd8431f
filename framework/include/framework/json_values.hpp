#pragma once
// JSON texts of small value lists, written with json_number.
#include <span>
#include <string>
#include <string_view>

namespace framework {

// "[0.0,-3.5,...]"
std::string json_float_array(std::span<const float> values);

// Fills `out` from a JSON array of exactly out.size() numbers (null reads as
// NaN, a number beyond single precision as the largest float of its sign).
// False, with `out` untouched, for any other text.
bool parse_json_float_array(std::string_view text, std::span<float> out);

}  // namespace framework
