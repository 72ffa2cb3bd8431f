#pragma once
// A preset: one sound in a text file of its own. The file is the saved
// state's document (version, params, fields; their values read by the same
// rules) with the preset's words beside it, one member to a line:
//   {
//     "name": "Hollow mids",
//     "author": "Ostrel",
//     "description": "...",
//     "tags": ["mids", "cut"],
//     "version": "0.3.0",
//     "params": {"tilt": {"f32": -1.5}, ...},
//     "fields": {"vorel-gains": "[0.0,...]"}
//   }
// Loading a preset sets every parameter it names (brought into range), and
// every other parameter to its default, except that the host's bypass switch
// is never changed and the parameters of PresetRules::kept_unless_named keep
// their values unless the preset names them. Fields work alike: a field with
// a preset default takes the preset's text or that default; the others
// (the editor's size) are never changed. A preset that cannot be used in full
// is refused whole, with a message, and changes nothing.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "param.hpp"
#include "persisted_field.hpp"
#include "plugin_state.hpp"

namespace framework {

struct PresetInfo {
    std::string name;  // never empty
    std::string author;
    std::string description;
    std::vector<std::string> tags;
};

struct Preset {
    PresetInfo info;
    PluginState state;  // its version: the plug-in version that wrote it
};

// A preset read from text, or why it was refused.
struct PresetRead {
    std::optional<Preset> preset;
    std::string error;  // empty when preset holds one
};

// A complete state a preset sets, or why it was refused.
struct PresetState {
    std::optional<PluginState> state;
    std::string error;
};

// The file's text: two-space indents, params and fields in ascending key order.
std::string write_preset_document(const Preset& preset);

// Refused: text that is not a JSON object, a missing or empty name, metadata
// of the wrong JSON type, and whatever parse_state_document refuses.
PresetRead parse_preset_document(std::string_view text);

// The values of `params` and `fields` that a preset of the current sound holds.
PluginState capture_preset_state(std::string version, std::span<Param* const> params,
                                 std::span<PersistedField* const> fields);

// The state that loading `preset` applies, every parameter and field it
// changes spelled out (see the rules above). Refused: a value of the wrong
// kind for its parameter, a float that is not a number, an enumeration id
// that names no variant, and a field text the field does not take. Unknown
// parameters and fields are skipped.
PresetState resolve_preset(const PluginState& preset, std::span<Param* const> params,
                           std::span<PersistedField* const> fields, std::span<const char* const> kept_unless_named);

}  // namespace framework
