/*
 * Runs a plug-in's preset-discovery providers and collects what they report. One Collector serves
 * as the data for both the indexer and the metadata receiver, so both callback sets write into the
 * same PresetDiscovery. For each provider, init declares file types and locations. Then each newly
 * declared location is read: a plug-in location once, with no path, and a file location once per
 * matching file. Presets begun by the receiver record the location currently being read, and later
 * metadata calls attach to the newest preset.
 */
#include "vorel/tools/preset_discovery.hpp"

#include <algorithm>
#include <filesystem>

#include "vorel/tools/files.hpp"

namespace tools {
namespace {

// A null C string is taken as empty.
std::string text_of(const char* text) { return text != nullptr ? text : ""; }

// The indexer's and the receiver's callbacks write into one PresetDiscovery.
struct Collector {
    PresetDiscovery found;
    // The location being read, for the presets the receiver begins.
    uint32_t kind = 0;
    // Empty for a plug-in location; otherwise the single file being read.
    std::string location;
    // False until begin_preset runs for the current file, so earlier metadata has no preset to
    // land on.
    bool in_preset = false;

    DiscoveredPreset* current() { return in_preset ? &found.presets.back() : nullptr; }
};

Collector& of(const clap_preset_discovery_indexer_t* indexer) {
    return *static_cast<Collector*>(indexer->indexer_data);
}
Collector& of(const clap_preset_discovery_metadata_receiver_t* receiver) {
    return *static_cast<Collector*>(receiver->receiver_data);
}

// Extensions accumulate across all providers, and every later file search matches against them
// all.
bool declare_filetype(const clap_preset_discovery_indexer_t* indexer, const clap_preset_discovery_filetype_t* type) {
    if (type == nullptr) return false;
    of(indexer).found.file_extensions.push_back(text_of(type->file_extension));
    return true;
}

bool declare_location(const clap_preset_discovery_indexer_t* indexer,
                      const clap_preset_discovery_location_t* location) {
    if (location == nullptr) return false;
    const bool plugin = location->kind == clap_abi::preset_location_plugin;
    // A plug-in location must have a null path and a file location a non-null one; any other
    // pairing is refused.
    if (plugin != (location->location == nullptr)) return false;
    of(indexer).found.locations.push_back(
        {text_of(location->name), location->kind, text_of(location->location), location->flags});
    return true;
}

// Soundpacks are accepted and dropped, as are soundpack ids, timestamps and extra info below.
bool declare_soundpack(const clap_preset_discovery_indexer_t*, const clap_preset_discovery_soundpack_t*) {
    return true;
}

const void* indexer_extension(const clap_preset_discovery_indexer_t*, const char*) { return nullptr; }

void on_error(const clap_preset_discovery_metadata_receiver_t* receiver, int32_t, const char* message) {
    of(receiver).found.errors.push_back(text_of(message));
}

// Each call adds a new preset tagged with the location being read, and later metadata attaches to
// it.
bool begin_preset(const clap_preset_discovery_metadata_receiver_t* receiver, const char* name, const char* key) {
    Collector& c = of(receiver);
    DiscoveredPreset preset;
    preset.name = text_of(name);
    preset.location_kind = c.kind;
    preset.location = c.location;
    preset.load_key = text_of(key);
    c.found.presets.push_back(std::move(preset));
    c.in_preset = true;
    return true;
}

void add_plugin_id(const clap_preset_discovery_metadata_receiver_t* receiver, const clap_universal_plugin_id_t* id) {
    // Stored as "abi:id"; a null part becomes empty.
    if (auto* p = of(receiver).current(); p != nullptr && id != nullptr)
        p->plugin_ids.push_back(text_of(id->abi) + ":" + text_of(id->id));
}

void set_soundpack_id(const clap_preset_discovery_metadata_receiver_t*, const char*) {}

void set_flags(const clap_preset_discovery_metadata_receiver_t* receiver, uint32_t flags) {
    if (auto* p = of(receiver).current()) p->flags = flags;
}

void add_creator(const clap_preset_discovery_metadata_receiver_t* receiver, const char* creator) {
    if (auto* p = of(receiver).current()) p->creators.push_back(text_of(creator));
}

void set_description(const clap_preset_discovery_metadata_receiver_t* receiver, const char* description) {
    if (auto* p = of(receiver).current()) p->description = text_of(description);
}

void set_timestamps(const clap_preset_discovery_metadata_receiver_t*, clap_timestamp_t, clap_timestamp_t) {}

void add_feature(const clap_preset_discovery_metadata_receiver_t* receiver, const char* feature) {
    if (auto* p = of(receiver).current()) p->features.push_back(text_of(feature));
}

void add_extra_info(const clap_preset_discovery_metadata_receiver_t*, const char*, const char*) {}

// The files a file location stands for: itself, or a folder's files of a declared extension.
std::vector<std::string> files_of(const std::string& location, const std::vector<std::string>& extensions) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path = path_from_utf8(location);
    if (!fs::is_directory(path, error))
        return fs::exists(path, error) ? std::vector{location} : std::vector<std::string>{};
    std::vector<std::string> files;
    // An iteration error ends the walk without throwing, keeping the files found so far.
    for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const std::string extension = utf8_of(it->path().extension());
        const bool declared = std::any_of(extensions.begin(), extensions.end(),
                                          [&](const std::string& e) { return e.empty() || extension == "." + e; });
        if (declared) files.push_back(utf8_of(it->path()));
    }
    // Sorted, so the reading order does not depend on how the file system lists directories.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

Outcome<PresetDiscovery> discover_presets(const clap_plugin_entry_t& entry) {
    auto factory =
        static_cast<const clap_preset_discovery_factory_t*>(entry.get_factory(clap_abi::k_preset_discovery_factory_id));
    // Any failure returns only the message, and everything collected so far is discarded.
    if (factory == nullptr) return fail("the plug-in offers no preset discovery");

    Collector collector;
    // Both structs point at the local collector, so the provider must not use them after destroy.
    const clap_preset_discovery_indexer_t indexer{
        clap_abi::k_version, "vorel-host",      "Ostrel",         "", "", &collector, declare_filetype,
        declare_location,    declare_soundpack, indexer_extension};
    const clap_preset_discovery_metadata_receiver_t receiver{
        &collector,  on_error,        begin_preset,   add_plugin_id, set_soundpack_id, set_flags,
        add_creator, set_description, set_timestamps, add_feature,   add_extra_info};

    const uint32_t count = factory->count(factory);
    for (uint32_t i = 0; i < count; ++i) {
        const auto* descriptor = factory->get_descriptor(factory, i);
        if (descriptor == nullptr) return fail("preset provider " + std::to_string(i) + " has no descriptor");
        const auto* provider = factory->create(factory, &indexer, descriptor->id);
        if (provider == nullptr) return fail("cannot create the preset provider " + text_of(descriptor->id));
        // Locations accumulate across providers; this marks where the current provider's locations
        // begin.
        const std::size_t first_location = collector.found.locations.size();
        if (!provider->init(provider)) {
            provider->destroy(provider);
            return fail("the preset provider " + text_of(descriptor->id) + " did not initialise");
        }
        // A copy, so the loop holds no references into found.locations while the provider runs.
        const std::vector<PresetLocation> locations(collector.found.locations.begin() + first_location,
                                                    collector.found.locations.end());
        for (const PresetLocation& location : locations) {
            collector.kind = location.kind;
            if (location.kind == clap_abi::preset_location_plugin) {
                // No path, so presets found here carry an empty location.
                collector.location.clear();
                collector.in_preset = false;
                (void)provider->get_metadata(provider, location.kind, nullptr, &receiver);
                continue;
            }
            for (const std::string& file : files_of(location.location, collector.found.file_extensions)) {
                collector.location = file;
                // Reset for each file, so metadata sent before begin_preset is not attached to the
                // previous file's last preset.
                collector.in_preset = false;
                (void)provider->get_metadata(provider, location.kind, file.c_str(), &receiver);
            }
        }
        // Results from get_metadata are ignored; a provider's problems appear only through
        // on_error.
        provider->destroy(provider);
    }
    return std::move(collector.found);
}

}  // namespace tools
