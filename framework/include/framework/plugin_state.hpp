#pragma once
// The saved state document: a compact JSON object
//   {"version":"...","params":{id:{"f32"|"i32"|"bool"|"string":value},...},
//    "fields":{key:"<the field's own JSON text>",...}}
// with the members of params and fields in ascending byte order of their keys.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "param.hpp"
#include "param_value.hpp"
#include "persisted_field.hpp"

namespace framework {

struct PluginState {
    std::string version;
    std::vector<std::pair<std::string, ParamValue>> params;
    std::vector<std::pair<std::string, std::string>> fields;
};

// The unmodulated values of `params` and the texts of `fields`.
PluginState capture_state(std::string version, std::span<Param* const> params, std::span<PersistedField* const> fields);

std::string write_state_document(const PluginState& state);

// A JSON string literal of `text` (invalid UTF-8 is replaced, never thrown over).
std::string json_string(std::string_view text);
// A parameter value as the document writes it: {"f32":-1.5}.
std::string value_json(const ParamValue& value);

// nullopt for a document that is not valid: not a JSON object, params or
// fields missing or not objects, a value of the wrong type. Members other than
// the three are skipped; a missing version reads as "".
std::optional<PluginState> parse_state_document(std::string_view text);

// Sets every parameter the state names by a value of its kind and loads every
// known field; unknown ids and keys, kind mismatches and field texts that do
// not parse are skipped.
void apply_state(const PluginState& state, std::span<Param* const> params, std::span<PersistedField* const> fields);

}  // namespace framework
