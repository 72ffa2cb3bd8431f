/*
 * Converts PluginState, which holds a version, param values and field texts, to and from JSON
 * text. Writing is done by hand with members sorted by key, so equal states give equal text.
 * Reading uses nlohmann::json without exceptions and rejects the whole document when any member
 * has the wrong type. capture_state and apply_state move values between the live Params and
 * PersistedFields and a PluginState, matching them by id and key.
 */
#include "framework/plugin_state.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "framework/float_text.hpp"

namespace framework {
namespace {

using nlohmann::json;

template <class Value, class Write>
std::string object_json(std::vector<std::pair<std::string, Value>> members, Write write) {
    // Members are taken by value, so sorting leaves the caller's vector untouched.
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text = "{";
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0) text += ',';
        text += json_string(members[i].first) + ":" + write(members[i].second);
    }
    return text + "}";
}

bool fits_i32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// An integer, also when written with a fraction or an exponent ("3.0", "3e0").
std::optional<int32_t> as_i32(const json& value) {
    // Unsigned values above INT32_MAX are rejected. Floats must be whole numbers in range: 3.0
    // gives 3, while 3.5 gives nothing.
    if (value.is_number_unsigned()) {
        const auto v = value.get<uint64_t>();
        if (v <= uint64_t{std::numeric_limits<int32_t>::max()}) return static_cast<int32_t>(v);
    } else if (value.is_number_integer()) {
        const auto v = value.get<int64_t>();
        if (fits_i32(v)) return static_cast<int32_t>(v);
    } else if (value.is_number_float()) {
        const double v = value.get<double>();
        if (std::trunc(v) == v && v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(v);
    }
    return std::nullopt;
}

std::optional<ParamValue> parse_param_value(const json& value) {
    // A value is an object with exactly one member whose key names its kind, such as {"i32":3}.
    // For f32, null means NaN and other numbers are saturated into float range.
    if (!value.is_object() || value.size() != 1) return std::nullopt;
    const auto member = value.begin();
    const std::string& key = member.key();
    const json& item = member.value();
    if (key == "f32") {
        if (item.is_null()) return ParamValue{std::numeric_limits<float>::quiet_NaN()};
        if (item.is_number()) return ParamValue{saturating_float(item.get<double>())};
    } else if (key == "i32") {
        if (const auto v = as_i32(item)) return ParamValue{*v};
    } else if (key == "bool") {
        if (item.is_boolean()) return ParamValue{item.get<bool>()};
    } else if (key == "string") {
        if (item.is_string()) return ParamValue{item.get<std::string>()};
    }
    return std::nullopt;
}

}  // namespace

std::string json_string(std::string_view text) {
    // The dump replaces invalid UTF-8 instead of throwing and leaves non-ASCII characters
    // unescaped.
    return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string value_json(const ParamValue& value) {
    struct Writer {
        std::string operator()(float v) const { return json_number(v); }
        std::string operator()(int32_t v) const { return std::to_string(v); }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(const std::string& v) const { return json_string(v); }
    };
    // The kind key is taken from k_param_value_keys by variant index, so that table must follow
    // ParamValue's alternative order.
    return "{" + json_string(k_param_value_keys[value.index()]) + ":" + std::visit(Writer{}, value) + "}";
}

PluginState capture_state(std::string version, std::span<Param* const> params,
                          std::span<PersistedField* const> fields) {
    // Members follow the order of the params and fields spans; writing sorts them later.
    PluginState state{std::move(version), {}, {}};
    for (const Param* param : params) state.params.emplace_back(param->id(), param->saved_value());
    for (const PersistedField* field : fields) state.fields.emplace_back(field->key(), field->to_json());
    return state;
}

std::string write_state_document(const PluginState& state) {
    // Params are written as tagged values, and each field's JSON text is embedded as a JSON
    // string.
    return "{\"version\":" + json_string(state.version) + ",\"params\":" + object_json(state.params, value_json) +
           ",\"fields\":" + object_json(state.fields, json_string) + "}";
}

std::optional<PluginState> parse_state_document(std::string_view text) {
    // version is optional but must be a string when present; params and fields must both be
    // objects. A single bad param value or non-string field fails the whole document.
    const json document = json::parse(text.begin(), text.end(), nullptr, false);
    if (!document.is_object()) return std::nullopt;
    const auto version = document.find("version");
    const auto params = document.find("params");
    const auto fields = document.find("fields");
    if (params == document.end() || !params->is_object()) return std::nullopt;
    if (fields == document.end() || !fields->is_object()) return std::nullopt;

    PluginState state;
    if (version != document.end()) {
        if (!version->is_string()) return std::nullopt;
        state.version = version->get<std::string>();
    }
    for (const auto& [id, value] : params->items()) {
        auto parsed = parse_param_value(value);
        if (!parsed) return std::nullopt;
        state.params.emplace_back(id, std::move(*parsed));
    }
    for (const auto& [key, value] : fields->items()) {
        if (!value.is_string()) return std::nullopt;
        state.fields.emplace_back(key, value.get<std::string>());
    }
    return state;
}

// Unknown ids and keys are ignored, as are failures of load_value and from_json, so one bad member
// does not stop the rest. Params missing from state keep their values.
void apply_state(const PluginState& state, std::span<Param* const> params, std::span<PersistedField* const> fields) {
    for (const auto& member : state.params) {
        const auto param =
            std::find_if(params.begin(), params.end(), [&](const Param* p) { return p->id() == member.first; });
        if (param != params.end()) (void)(*param)->load_value(member.second);
    }
    for (const auto& member : state.fields) {
        const auto field = std::find_if(fields.begin(), fields.end(),
                                        [&](const PersistedField* f) { return member.first == f->key(); });
        if (field != fields.end()) (void)(*field)->from_json(member.second);
    }
}

}  // namespace framework
