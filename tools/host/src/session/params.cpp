/*
 * Reads the plug-in's parameter list through its params extension, resolves a command-line key to
 * one parameter, and turns "key=TEXT" assignments into values the plug-in itself parsed.
 * param_infos copies each parameter's info into host-side ParamInfo records. find_param and
 * parse_param_edit search that copy, and apply_param_edits hands the resulting edits back to the
 * plug-in in one params flush. value_text and current_value ask the plug-in directly on each call,
 * and give nothing when it lacks the extension or declines.
 */
#include "session/params.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "vorel/tools/event_lists.hpp"
#include "vorel/tools/number_text.hpp"

namespace host {
namespace {

// Size of the buffer handed to value_to_text; the text is cut at the first NUL or at this many
// bytes.
constexpr uint32_t k_text_capacity = 256;
constexpr uint32_t k_string_id_multiplier = 31;
// The mask keeps every hashed id within 0 to 0x7FFFFFFF, the top bit cleared.
constexpr uint32_t k_clap_id_mask = 0x7FFFFFFF;

// strnlen stops at capacity, so a fixed-size field that fills every byte with no terminator still
// yields at most capacity characters.
std::string bounded_text(const char* text, std::size_t capacity) { return std::string(text, strnlen(text, capacity)); }

// Case-insensitive equality of whole strings; the cast to unsigned char keeps bytes above 127 in
// the range tolower accepts.
bool same_letters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Returns a pointer into params, valid only while that vector is unchanged; null when nothing
// matches.
const ParamInfo* find_by(const std::vector<ParamInfo>& params, auto matches) {
    const auto it = std::find_if(params.begin(), params.end(), matches);
    return it != params.end() ? &*it : nullptr;
}

}  // namespace

std::vector<ParamInfo> param_infos(const Plugin& plugin) {
    std::vector<ParamInfo> out;
    const clap_plugin_params_t* params = plugin.extensions().params;
    if (params == nullptr) return out;
    const uint32_t count = params->count(&plugin.clap());
    for (uint32_t i = 0; i < count; ++i) {
        clap_param_info_t info{};
        // An index the plug-in fails to describe is skipped, so the list may be shorter than
        // count.
        if (!params->get_info(&plugin.clap(), i, &info)) continue;
        out.push_back({info.id, info.flags, info.cookie, bounded_text(info.name, sizeof info.name),
                       bounded_text(info.module, sizeof info.module), info.min_value, info.max_value,
                       info.default_value});
    }
    return out;
}

clap_id string_id_to_clap_id(std::string_view string_id) {
    uint32_t h = 0;
    // Folds bytes as h*31+byte in unsigned 32-bit arithmetic, which wraps on overflow; for "ab":
    // 97, then 97*31+98 = 3105, which the mask leaves at 3105.
    for (char c : string_id) h = h * k_string_id_multiplier + static_cast<uint8_t>(c);
    return h & k_clap_id_mask;
}

tools::Outcome<ParamInfo> find_param(const std::vector<ParamInfo>& params, std::string_view key) {
    const ParamInfo* found = nullptr;
    // Lookups run from most to least exact: a key that parses as a number is tried as a CLAP id,
    // then every key as a hashed string id, then as a name ignoring case. "12" with no parameter
    // numbered 12 still falls through to the hash of "12" and then to a parameter named "12".
    if (const std::optional<clap_id> id = tools::parse_exact<clap_id>(key)) {
        found = find_by(params, [&](const ParamInfo& p) { return p.id == *id; });
    }
    if (found == nullptr) {
        const clap_id hashed = string_id_to_clap_id(key);
        found = find_by(params, [&](const ParamInfo& p) { return p.id == hashed; });
    }
    if (found == nullptr) found = find_by(params, [&](const ParamInfo& p) { return same_letters(p.name, key); });
    if (found == nullptr) return tools::fail("unknown parameter \"" + std::string(key) + "\"");
    // Returns a copy, so the result does not depend on params staying alive.
    return *found;
}

std::optional<std::string> value_text(const Plugin& plugin, clap_id id, double value) {
    const clap_plugin_params_t* params = plugin.extensions().params;
    std::array<char, k_text_capacity> text{};
    if (params == nullptr || !params->value_to_text(&plugin.clap(), id, value, text.data(), k_text_capacity)) {
        return std::nullopt;
    }
    // The plug-in's text is cut at the first NUL within the 256-byte buffer.
    return bounded_text(text.data(), text.size());
}

std::optional<double> current_value(const Plugin& plugin, clap_id id) {
    const clap_plugin_params_t* params = plugin.extensions().params;
    double value = 0.0;
    if (params == nullptr || !params->get_value(&plugin.clap(), id, &value)) return std::nullopt;
    return value;
}

tools::Outcome<ParamEdit> parse_param_edit(const Plugin& plugin, const std::vector<ParamInfo>& params,
                                           std::string_view assignment) {
    // Splits at the first '=', so in "mix=a=b" the key is "mix" and "a=b" goes to the plug-in as
    // the text.
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos) {
        return tools::fail("--set needs id=TEXT, got \"" + std::string(assignment) + "\"");
    }
    tools::Outcome<ParamInfo> param = find_param(params, assignment.substr(0, equals));
    if (!param) return param.failure();
    // Copied into a std::string so text_to_value gets a NUL-terminated string.
    const std::string text(assignment.substr(equals + 1));
    double value = 0.0;
    if (!plugin.extensions().params->text_to_value(&plugin.clap(), param.value().id, text.c_str(), &value)) {
        return tools::fail("the plug-in refused \"" + text + "\" for " + param.value().name);
    }
    return ParamEdit{param.value(), value};
}

void apply_param_edits(const Plugin& plugin, const std::vector<ParamEdit>& edits) {
    if (edits.empty()) return;
    tools::InputEvents in;
    // Every edit is placed at time 0 with the cookie from get_info; the plug-in's output events
    // are discarded.
    for (const ParamEdit& edit : edits) in.param_value(0, edit.param.id, edit.value, edit.param.cookie);
    const tools::OutputEvents out{tools::OutputEvents::Record::none};
    plugin.extensions().params->flush(&plugin.clap(), in.clap(), out.clap());
}

std::string flag_names(uint32_t flags) {
    static constexpr std::pair<uint32_t, const char*> k_names[] = {
        {clap_abi::param_is_stepped, "stepped"},
        {clap_abi::param_is_periodic, "periodic"},
        {clap_abi::param_is_hidden, "hidden"},
        {clap_abi::param_is_readonly, "readonly"},
        {clap_abi::param_is_bypass, "bypass"},
        {clap_abi::param_is_automatable, "automatable"},
        {clap_abi::param_is_automatable_per_note_id, "automatable-per-note-id"},
        {clap_abi::param_is_automatable_per_key, "automatable-per-key"},
        {clap_abi::param_is_automatable_per_channel, "automatable-per-channel"},
        {clap_abi::param_is_automatable_per_port, "automatable-per-port"},
        {clap_abi::param_is_modulatable, "modulatable"},
        {clap_abi::param_is_modulatable_per_note_id, "modulatable-per-note-id"},
        {clap_abi::param_is_modulatable_per_key, "modulatable-per-key"},
        {clap_abi::param_is_modulatable_per_channel, "modulatable-per-channel"},
        {clap_abi::param_is_modulatable_per_port, "modulatable-per-port"},
        {clap_abi::param_requires_process, "requires-process"},
        {clap_abi::param_is_enum, "enum"},
    };
    std::string out;
    // Names come out in table order, joined by commas without spaces: stepped plus automatable
    // gives "stepped,automatable", and flags with none of these bits give "-".
    for (const auto& [bit, name] : k_names) {
        if ((flags & bit) == 0) continue;
        if (!out.empty()) out += ",";
        out += name;
    }
    return out.empty() ? "-" : out;
}

}  // namespace host
