// "vorel-host presets" and "--preset": the plug-in's presets as a host finds
// them through preset discovery, and one loaded through preset-load.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "command_line/commands.hpp"
#include "command_line/table.hpp"
#include "vorel/tools/files.hpp"
#include "vorel/tools/preset_discovery.hpp"

namespace host {
namespace {

// Separates items with ", ", and an empty list gives an empty string: {"factory", "user"} gives
// "factory, user".
std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

// Names the content flags that are set, always in the order factory, user, demo, favorite; flags
// with none of the four give an empty string.
std::string content_text(uint32_t flags) {
    std::vector<std::string> kinds;
    if (flags & clap_abi::preset_is_factory_content) kinds.emplace_back("factory");
    if (flags & clap_abi::preset_is_user_content) kinds.emplace_back("user");
    if (flags & clap_abi::preset_is_demo_content) kinds.emplace_back("demo");
    if (flags & clap_abi::preset_is_favorite) kinds.emplace_back("favorite");
    return joined(kinds);
}

// The error_code overload makes a missing or unreadable path answer false instead of throwing, so
// such text falls through to the search by preset name.
bool is_file(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(tools::path_from_utf8(path), error);
}

}  // namespace

// Only a failed discovery fails the command; errors that discovery collected are printed after the
// table and still end in success.
tools::Status print_presets(const tools::PluginFile& file) {
    const tools::Outcome<tools::PresetDiscovery> found = tools::discover_presets(file.entry());
    if (!found) return found.failure();
    const tools::PresetDiscovery& d = found.value();
    std::printf("file types: %s\n", joined(d.file_extensions).c_str());
    std::printf("locations: %zu\n", d.locations.size());
    for (const tools::PresetLocation& l : d.locations) {
        // A location inside the plug-in has no path, so the ": " separator and the location text
        // are printed only for file locations.
        const bool plugin = l.kind == clap_abi::preset_location_plugin;
        std::printf("  %s (%s, %s)%s%s\n", l.name.c_str(), plugin ? "inside the plug-in" : "files",
                    content_text(l.flags).c_str(), plugin ? "" : ": ", l.location.c_str());
    }
    std::printf("presets: %zu\n", d.presets.size());
    Table table({"load key or file", "name", "content", "creator", "features", "plug-in", "description"});
    for (const tools::DiscoveredPreset& p : d.presets) {
        const bool plugin = p.location_kind == clap_abi::preset_location_plugin;
        // The first column is the load key for a preset inside the plug-in and the file path for
        // any other preset.
        table.add({plugin ? p.load_key : p.location, p.name, content_text(p.flags), joined(p.creators),
                   joined(p.features), joined(p.plugin_ids), p.description});
    }
    table.print(stdout, "  ");
    for (const std::string& error : d.errors) std::printf("error: %s\n", error.c_str());
    return tools::Done{};
}

// Text naming an existing regular file is loaded from that path; any other text is matched against
// freshly discovered presets, and the first preset whose load key or name equals it is loaded.
tools::Status load_preset(Session& session, const std::string& name_or_file) {
    const auto* preset_load =
        static_cast<const clap_plugin_preset_load_t*>(session.plugin().extension(clap_abi::k_ext_preset_load));
    if (preset_load == nullptr) return tools::fail("the plug-in cannot load presets");
    const clap_plugin_t* plugin = &session.plugin().clap();
    bool loaded = false;
    // A file on disk wins over a preset whose name or load key is the same text.
    if (is_file(name_or_file)) {
        loaded = preset_load->from_location(plugin, clap_abi::preset_location_file, name_or_file.c_str(), nullptr);
    } else {
        const tools::Outcome<tools::PresetDiscovery> found = tools::discover_presets(session.file().entry());
        if (!found) return found.failure();
        const auto& presets = found.value().presets;
        // The first match in discovery order wins, so a later preset with the same name can only
        // be reached by its load key.
        const auto preset = std::find_if(presets.begin(), presets.end(), [&](const tools::DiscoveredPreset& p) {
            return p.load_key == name_or_file || p.name == name_or_file;
        });
        if (preset == presets.end()) {
            return tools::fail("no preset or preset file \"" + name_or_file + "\" (vorel-host presets lists them)");
        }
        const bool plugin_kind = preset->location_kind == clap_abi::preset_location_plugin;
        // A plug-in preset passes a null location, and an empty load key is passed as null rather
        // than as an empty string.
        loaded =
            preset_load->from_location(plugin, preset->location_kind, plugin_kind ? nullptr : preset->location.c_str(),
                                       preset->load_key.empty() ? nullptr : preset->load_key.c_str());
    }
    // The reason comes from the session host's last preset error, not from the load call itself.
    if (!loaded) return tools::fail("preset not loaded: " + session.host().last_preset_error());
    return tools::Done{};
}

}  // namespace host
