/*
 * Reads and writes preset files, which are JSON holding name, author, description and tags plus
 * the same version, params and fields members as the state document. It also resolves a loaded
 * preset against the plug-in's current parameters. capture_preset_state leaves out bypass params
 * and fields without a preset default. resolve_preset builds the complete state to apply: values
 * the preset names are checked, missing ones are reset to their defaults unless listed in
 * kept_unless_named, and the first bad value refuses the whole preset.
 */
#include "framework/preset.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "clap_abi/ext/params.hpp"

namespace framework {
namespace {

using nlohmann::json;

template <class Value, class Write>
std::string members_text(std::vector<std::pair<std::string, Value>> members, Write write) {
    // Sorted like the state document but laid out for reading, one member per line; an empty list
    // is written as "{}".
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (members.empty()) return "{}";
    std::string text = "{\n";
    for (std::size_t i = 0; i < members.size(); ++i) {
        text += "    " + json_string(members[i].first) + ": " + write(members[i].second);
        text += i + 1 < members.size() ? ",\n" : "\n";
    }
    return text + "  }";
}

// The text of a member the preset's words need, or false for the wrong type.
bool read_text(const json& document, const char* key, std::string& out) {
    // A missing member leaves out unchanged and still succeeds; the caller's emptiness check is
    // what makes a name required.
    const auto member = document.find(key);
    if (member == document.end()) return true;
    if (!member->is_string()) return false;
    out = member->get<std::string>();
    return true;
}

// A missing tags member is accepted. At the first non-string tag the function fails, with earlier
// tags already appended.
bool read_tags(const json& document, std::vector<std::string>& out) {
    const auto member = document.find("tags");
    if (member == document.end()) return true;
    if (!member->is_array()) return false;
    for (const json& tag : *member) {
        if (!tag.is_string()) return false;
        out.push_back(tag.get<std::string>());
    }
    return true;
}

bool is_bypass(const Param& param) { return (param.flags() & clap_abi::param_is_bypass) != 0; }

// Why `value` cannot be loaded into `param`, or "" when it can.
std::string refusal(const Param& param, const ParamValue& value) {
    // Enum params accept any int32 index, or a string naming a known stable id. Other params need
    // the same kind as their saved value and, for floats, a finite number, so a float param given
    // an i32 is refused with that kind's key.
    const std::string quoted = "\"" + param.id() + "\"";
    if (const auto* choice = dynamic_cast<const EnumParam*>(&param)) {
        if (std::holds_alternative<int32_t>(value)) return {};
        const auto* id = std::get_if<std::string>(&value);
        if (id == nullptr) return "parameter " + quoted + " needs a choice";
        const auto variants = choice->variants();
        const bool known =
            std::any_of(variants.begin(), variants.end(), [&](const EnumVariant& v) { return *id == v.stable_id; });
        return known ? std::string{} : "parameter " + quoted + " has no choice \"" + *id + "\"";
    }
    if (param.saved_value().index() != value.index()) {
        return "parameter " + quoted + " needs a value of kind " + k_param_value_keys[param.saved_value().index()];
    }
    const auto* number = std::get_if<float>(&value);
    if (number != nullptr && !std::isfinite(*number)) return "parameter " + quoted + " is not a number";
    return {};
}

template <class Member>
const Member* named(const std::vector<std::pair<std::string, Member>>& members, std::string_view key) {
    // Searching from the end makes the last duplicate key win.
    const auto found = std::find_if(members.rbegin(), members.rend(), [&](const auto& m) { return m.first == key; });
    return found != members.rend() ? &found->second : nullptr;
}

}  // namespace

std::string write_preset_document(const Preset& preset) {
    std::string tags = "[";
    for (std::size_t i = 0; i < preset.info.tags.size(); ++i) {
        tags += (i > 0 ? ", " : "") + json_string(preset.info.tags[i]);
    }
    tags += "]";
    // Written with fixed two-space indentation and a trailing newline, and with tags on a single
    // line.
    return "{\n  \"name\": " + json_string(preset.info.name) + ",\n  \"author\": " + json_string(preset.info.author) +
           ",\n  \"description\": " + json_string(preset.info.description) + ",\n  \"tags\": " + tags +
           ",\n  \"version\": " + json_string(preset.state.version) +
           ",\n  \"params\": " + members_text(preset.state.params, value_json) +
           ",\n  \"fields\": " + members_text(preset.state.fields, json_string) + "\n}\n";
}

PresetRead parse_preset_document(std::string_view text) {
    const json document = json::parse(text.begin(), text.end(), nullptr, false);
    // Checks run in order and the first failure's message is returned.
    if (document.is_discarded()) return {std::nullopt, "the file is not JSON text"};
    if (!document.is_object()) return {std::nullopt, "the file does not hold a JSON object"};
    PresetInfo info;
    if (!read_text(document, "name", info.name) || info.name.empty()) return {std::nullopt, "the preset has no name"};
    if (!read_text(document, "author", info.author)) return {std::nullopt, "the author is not a text"};
    if (!read_text(document, "description", info.description)) return {std::nullopt, "the description is not a text"};
    if (!read_tags(document, info.tags)) return {std::nullopt, "the tags are not a list of texts"};
    // The same text is parsed a second time for the version, params and fields.
    auto state = parse_state_document(text);
    if (!state) return {std::nullopt, "the params or fields are missing, or hold a value of the wrong type"};
    return {Preset{std::move(info), std::move(*state)}, {}};
}

PluginState capture_preset_state(std::string version, std::span<Param* const> params,
                                 std::span<PersistedField* const> fields) {
    PluginState state{std::move(version), {}, {}};
    for (const Param* param : params) {
        // Bypass params are left out, and only fields with a preset default are captured.
        if (!is_bypass(*param)) state.params.emplace_back(param->id(), param->saved_value());
    }
    for (const PersistedField* field : fields) {
        if (field->preset_default()) state.fields.emplace_back(field->key(), field->to_json());
    }
    return state;
}

PresetState resolve_preset(const PluginState& preset, std::span<Param* const> params,
                           std::span<PersistedField* const> fields, std::span<const char* const> kept_unless_named) {
    PluginState state{preset.version, {}, {}};
    // The loop runs over the plug-in's params, so ids the preset has but the plug-in lacks are
    // ignored. Bypass params are never set by a preset.
    for (const Param* param : params) {
        if (is_bypass(*param)) continue;
        if (const ParamValue* value = named(preset.params, param->id())) {
            std::string why = refusal(*param, *value);
            if (!why.empty()) return {std::nullopt, std::move(why)};
            state.params.emplace_back(param->id(), *value);
        } else if (std::none_of(kept_unless_named.begin(), kept_unless_named.end(),
                                [&](const char* id) { return param->id() == id; })) {
            // Params in kept_unless_named keep their current value when the preset does not name
            // them; all other unnamed params are reset to their saved default.
            state.params.emplace_back(param->id(), param->saved_default());
        }
    }
    for (const PersistedField* field : fields) {
        // Fields without a preset default are left out entirely, so apply_state will not touch
        // them. A named text must pass accepts_json, and a field the preset does not name takes
        // its fallback.
        const auto fallback = field->preset_default();
        if (!fallback) continue;
        const std::string* text = named(preset.fields, field->key());
        if (text != nullptr && !field->accepts_json(*text)) {
            return {std::nullopt, std::string("field \"") + field->key() + "\" does not hold a valid value"};
        }
        state.fields.emplace_back(field->key(), text != nullptr ? *text : *fallback);
    }
    return {std::move(state), {}};
}

}  // namespace framework
