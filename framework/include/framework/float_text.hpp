#pragma once
// Single-precision numbers as text: the shortest decimal that reads back to the
// same float, for display and for JSON, and parsing decimals typed by users.
#include <optional>
#include <string>
#include <string_view>

namespace framework {

// Without exponent and without trailing zeros: 0 -> "0", -42 -> "-42", 12.5 -> "12.5".
std::string decimal_text(float value);

// A JSON number: integral values keep a fraction part (100 -> "100.0"), an
// exponent only for very large or very small magnitudes, null when not finite.
std::string json_number(float value);

// A whole decimal number ("3.5", "-6", "+1e2"); nullopt for anything else,
// including texts that do not give a finite float.
std::optional<float> parse_decimal(std::string_view text);

// A double (as JSON numbers are read) in single precision, saturating at the
// largest finite float instead of overflowing to infinity; NaN stays NaN.
float saturating_float(double value);

// The text without leading and trailing white space.
std::string_view trim(std::string_view text);

}  // namespace framework
