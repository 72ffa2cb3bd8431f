/*
 * Converts float arrays to JSON array text and back, with a JSON null standing for NaN in both
 * directions.
 */
#include "framework/json_values.hpp"

#include <limits>
#include <nlohmann/json.hpp>

#include "framework/float_text.hpp"

namespace framework {

std::string json_float_array(std::span<const float> values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ',';
        text += json_number(values[i]);
    }
    return text + "]";
}

bool parse_json_float_array(std::string_view text, std::span<float> out) {
    // Parsing with exceptions off gives a discarded value on bad text, which is not an array, so
    // the function returns false.
    const auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!json.is_array() || json.size() != out.size()) return false;
    // Every item is checked before any write, so out stays untouched on failure: "[1,null]" fills
    // 1 and NaN, while "[1,\"a\"]" changes nothing.
    for (const auto& item : json) {
        if (!item.is_number() && !item.is_null()) return false;
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto& item = json[i];
        out[i] = item.is_null() ? std::numeric_limits<float>::quiet_NaN() : saturating_float(item.get<double>());
    }
    return true;
}

}  // namespace framework
