#pragma once
// The host's side of CLAP preset discovery: runs every provider of a
// library's preset-discovery factory as an indexer would, crawls the
// locations they declare, and collects what their metadata reports.
#include <cstdint>
#include <string>
#include <vector>

#include "clap_abi/clap.hpp"
#include "vorel/tools/outcome.hpp"

namespace tools {

struct PresetLocation {
    std::string name;
    uint32_t kind = 0;     // clap_abi::preset_location_kind
    std::string location;  // empty for kind plugin
    uint32_t flags = 0;
};

struct DiscoveredPreset {
    std::string name;
    uint32_t location_kind = 0;
    std::string location;  // the file for kind file; empty for kind plugin
    std::string load_key;  // empty when the provider gave none
    uint32_t flags = 0;
    std::vector<std::string> plugin_ids;  // "abi:id"
    std::vector<std::string> creators;
    std::string description;
    std::vector<std::string> features;
};

struct PresetDiscovery {
    std::vector<std::string> file_extensions;
    std::vector<PresetLocation> locations;
    std::vector<DiscoveredPreset> presets;
    std::vector<std::string> errors;  // what providers reported through on_error
};

// Every provider's locations and presets. A file location that is a folder is
// crawled for files of a declared extension (a missing folder holds none).
// Fails when the library offers no preset-discovery factory or a provider
// cannot be created or initialised.
Outcome<PresetDiscovery> discover_presets(const clap_plugin_entry_t& entry);

}  // namespace tools
