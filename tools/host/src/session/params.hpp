#pragma once
// The plug-in's parameters as the host sees them, naming them on the command
// line, and setting them by text before activation.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/plugin.hpp"
#include "vorel/tools/outcome.hpp"

namespace host {

struct ParamInfo {
    clap_id id = 0;
    uint32_t flags = 0;
    void* cookie = nullptr;
    std::string name;
    std::string module;
    double min = 0.0;
    double max = 0.0;
    double default_value = 0.0;
};

// A value for one parameter, on the host's scale.
struct ParamEdit {
    ParamInfo param;
    double value = 0.0;
};

std::vector<ParamInfo> param_infos(const Plugin& plugin);

// The plug-in framework numbers each parameter by hashing its string id, so a
// parameter can be named by that id ("tilt"), by its CLAP id or by its name.
clap_id string_id_to_clap_id(std::string_view string_id);
tools::Outcome<ParamInfo> find_param(const std::vector<ParamInfo>& params, std::string_view key);

std::optional<std::string> value_text(const Plugin& plugin, clap_id id, double value);
std::optional<double> current_value(const Plugin& plugin, clap_id id);

// "id=TEXT", turned into a value by the plug-in's own text_to_value.
tools::Outcome<ParamEdit> parse_param_edit(const Plugin& plugin, const std::vector<ParamInfo>& params,
                                           std::string_view assignment);
// Hands the edits to the plug-in through params flush (main thread, not processing).
void apply_param_edits(const Plugin& plugin, const std::vector<ParamEdit>& edits);

// "automatable, modulatable, stepped, bypass"
std::string flag_names(uint32_t flags);

}  // namespace host
