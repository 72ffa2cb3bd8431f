/*
 * Formats a float as the shortest text that reads back as the same value.
 */
#include "vorel/tools/number_text.hpp"

#include <array>

namespace tools {

std::string shortest_text(float value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace tools
