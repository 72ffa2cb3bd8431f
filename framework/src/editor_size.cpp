/*
 * Holds the editor's window size in one atomic 64-bit word, so a reader never sees the width from
 * one set and the height from another. The size is saved as {"size":[w,h]}. It is restored with
 * each side clamped between the minimum and the largest editor size.
 */
#include "framework/editor_size.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace framework {
namespace {

uint64_t pack(Size size) { return (uint64_t{size.width} << 32) | size.height; }
Size unpack(uint64_t word) { return {static_cast<uint32_t>(word >> 32), static_cast<uint32_t>(word)}; }

uint32_t scaled_side(uint32_t side, double scale) {
    // Example: a side of 500 at scale 1.5 gives 750. A negative or NaN scale gives 0, and a
    // product past the uint32 range saturates.
    const double value = std::round(side * scale);
    if (!(value > 0.0)) return 0;  // NaN too
    if (value >= static_cast<double>(std::numeric_limits<uint32_t>::max())) return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

bool is_u32(const nlohmann::json& value) {
    // Rejects negatives, floats and values wider than 32 bits, so the get<uint32_t> calls below
    // cannot wrap.
    return value.is_number_unsigned() && value.get<uint64_t>() <= std::numeric_limits<uint32_t>::max();
}

}  // namespace

Size scaled(Size logical, double scale) {
    return {scaled_side(logical.width, scale), scaled_side(logical.height, scale)};
}

EditorSize::EditorSize(const char* key, Size initial, Size minimum)
    : key_(key), minimum_(minimum), packed_(pack(initial)) {}

Size EditorSize::get() const { return unpack(packed_.load(std::memory_order_acquire)); }

void EditorSize::set(Size size) { packed_.store(pack(size), std::memory_order_release); }

std::string EditorSize::to_json() const {
    const Size size = get();
    return "{\"size\":[" + std::to_string(size.width) + "," + std::to_string(size.height) + "]}";
}

bool EditorSize::from_json(std::string_view text) {
    // This parse does not throw: bad text gives a discarded value, and that value is not an
    // object.
    const auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!json.is_object()) return false;
    const auto size = json.find("size");
    if (size == json.end() || !size->is_array() || size->size() != 2) return false;
    if (!is_u32((*size)[0]) || !is_u32((*size)[1])) return false;
    set({std::clamp((*size)[0].get<uint32_t>(), minimum_.width, k_largest_editor_size.width),
         std::clamp((*size)[1].get<uint32_t>(), minimum_.height, k_largest_editor_size.height)});
    return true;
}

}  // namespace framework
