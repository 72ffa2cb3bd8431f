#pragma once
// Numbers to and from text as the tools print and read them: the shortest
// round-trip form out, whole-text parsing in.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

// The shortest decimal text that reads back as the same float ("0.5", "-42", "nan").
std::string shortest_text(float value);

// The number that is the whole text (no blanks, no leading "+"), or nothing.
template <class Number>
std::optional<Number> parse_exact(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
    return value;
}

}  // namespace tools
