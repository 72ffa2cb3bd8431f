/*
 * Converts floats to and from text. decimal_text and json_number take the shortest round-trip
 * digits from std::to_chars, and plain() lays them out without an exponent. shortest() handles
 * non-finite values, and in JSON it also handles magnitudes outside [1e-5, 1e16). parse_decimal
 * reads a whole string back as a finite float, saturating_float narrows a double by clamping it,
 * and trim strips ASCII whitespace from both ends.
 */
#include "framework/float_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace framework {
namespace {

// Magnitudes written without exponent in JSON.
constexpr float k_plain_json_min = 1e-5f;
constexpr float k_plain_json_max = 1e16f;

std::string shortest(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The shortest round-trip digits of a finite value, laid out without exponent.
std::string plain(float value) {
    char buffer[64];
    // Scientific form always has one digit before the point, so the exponent alone places it:
    // "-1.25e-03" gives negative, digits "125" and exponent -3.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string digits;
    for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
        if (c != '.') digits += c;
    int exponent = 0;
    // std::from_chars rejects a leading '+', so it is skipped, while a '-' is parsed with the
    // exponent.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);

    // For 1.25e-03, point is -2 and the result is "0.00125". For 1.5e+02, point is 3 against 2
    // digits, giving "150". For 1.25e+00, point is 1, giving "1.25".
    const int point = exponent + 1;  // digits before the decimal point
    const int count = static_cast<int>(digits.size());
    std::string out = negative ? "-" : "";
    if (point <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point >= count) {
        out += digits + std::string(static_cast<std::size_t>(point - count), '0');
    } else {
        out += digits.substr(0, point) + "." + digits.substr(point);
    }
    return out;
}

// Space plus the ASCII controls tab through carriage return.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string decimal_text(float value) {
    // -0.0f compares equal to 0.0f, so the assignment turns it into positive zero.
    if (value == 0.0f) value = 0.0f;  // no "-0"
    return std::isfinite(value) ? plain(value) : shortest(value);
}

std::string json_number(float value) {
    if (!std::isfinite(value)) return "null";
    const float magnitude = std::fabs(value);
    const bool ordinary = magnitude == 0.0f || (magnitude >= k_plain_json_min && magnitude < k_plain_json_max);
    std::string text = ordinary ? plain(value) : shortest(value);
    // The text always shows a fraction or an exponent, so readers take it as a float: 150 becomes
    // "150.0".
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::optional<float> parse_decimal(std::string_view text) {
    // std::from_chars accepts no '+', so a single one is dropped. "+-5" keeps its '+' and fails.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    float value = 0.0f;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The whole text must be consumed. Out-of-range input fails, and "inf" or "nan" parse but are
    // refused as non-finite.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

float saturating_float(double value) {
    constexpr double k_largest = std::numeric_limits<float>::max();
    // NaN passes through. Every other value, infinities included, is clamped to ±FLT_MAX before
    // narrowing, so 1e300 becomes FLT_MAX.
    return std::isnan(value) ? static_cast<float>(value) : static_cast<float>(std::clamp(value, -k_largest, k_largest));
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace framework
