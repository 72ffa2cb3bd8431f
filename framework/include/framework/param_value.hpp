#pragma once
// A parameter value as the saved state stores it: a float, an integer, a
// switch or a text (an enumeration's stable id), each tagged by its JSON key.
#include <cstdint>
#include <string>
#include <variant>

namespace framework {

using ParamValue = std::variant<float, int32_t, bool, std::string>;

// The key that names each alternative in the saved document.
inline constexpr const char* k_param_value_keys[] = {"f32", "i32", "bool", "string"};

}  // namespace framework
