#pragma once
// The preset-discovery factory: providers that tell a host where a plug-in's
// presets are and what each one is, without a plug-in instance. The host (the
// indexer) creates a provider, which declares its file types and locations in
// init; the host then asks it for the metadata of each location.
#include <cstdint>

#include "../version.hpp"

extern "C" {

// A plug-in named across plug-in standards: abi "clap" and the plug-in id.
struct clap_universal_plugin_id_t {
    const char* abi;
    const char* id;
};

// Seconds since 1970-01-01 UTC; 0 when unknown.
using clap_timestamp_t = uint64_t;

// Receives the presets of one location. Not thread-safe.
struct clap_preset_discovery_metadata_receiver_t {
    void* receiver_data;
    void (*on_error)(const clap_preset_discovery_metadata_receiver_t* receiver, int32_t os_error,
                     const char* error_message);
    // Starts a preset; false when the host wants no more. load_key may be null
    // for a location that holds one preset (a file).
    bool (*begin_preset)(const clap_preset_discovery_metadata_receiver_t* receiver, const char* name,
                         const char* load_key);
    void (*add_plugin_id)(const clap_preset_discovery_metadata_receiver_t* receiver,
                          const clap_universal_plugin_id_t* plugin_id);
    void (*set_soundpack_id)(const clap_preset_discovery_metadata_receiver_t* receiver, const char* soundpack_id);
    void (*set_flags)(const clap_preset_discovery_metadata_receiver_t* receiver, uint32_t flags);
    void (*add_creator)(const clap_preset_discovery_metadata_receiver_t* receiver, const char* creator);
    void (*set_description)(const clap_preset_discovery_metadata_receiver_t* receiver, const char* description);
    void (*set_timestamps)(const clap_preset_discovery_metadata_receiver_t* receiver, clap_timestamp_t creation_time,
                           clap_timestamp_t modification_time);
    void (*add_feature)(const clap_preset_discovery_metadata_receiver_t* receiver, const char* feature);
    void (*add_extra_info)(const clap_preset_discovery_metadata_receiver_t* receiver, const char* key,
                           const char* value);
};

struct clap_preset_discovery_filetype_t {
    const char* name;
    const char* description;     // may be null
    const char* file_extension;  // without the dot
};

struct clap_preset_discovery_location_t {
    uint32_t flags;  // clap_abi::preset_discovery_flags
    const char* name;
    uint32_t kind;         // clap_abi::preset_location_kind
    const char* location;  // a file or folder for kind file; null for kind plugin
};

struct clap_preset_discovery_soundpack_t {
    uint32_t flags;
    const char* id;
    const char* name;
    const char* description;
    const char* homepage_url;
    const char* vendor;
    const char* image_path;
    clap_timestamp_t release_timestamp;
};

struct clap_preset_discovery_provider_descriptor_t {
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;  // may be null
};

struct clap_preset_discovery_provider_t {
    const clap_preset_discovery_provider_descriptor_t* desc;
    void* provider_data;
    // Declares the file types and locations to the indexer.
    bool (*init)(const clap_preset_discovery_provider_t* provider);
    void (*destroy)(const clap_preset_discovery_provider_t* provider);
    // Reports the presets of one location to the receiver; true on success.
    bool (*get_metadata)(const clap_preset_discovery_provider_t* provider, uint32_t location_kind, const char* location,
                         const clap_preset_discovery_metadata_receiver_t* metadata_receiver);
    const void* (*get_extension)(const clap_preset_discovery_provider_t* provider, const char* extension_id);
};

// The host's side, handed to the provider when it is created.
struct clap_preset_discovery_indexer_t {
    clap_version_t clap_version;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    void* indexer_data;
    bool (*declare_filetype)(const clap_preset_discovery_indexer_t* indexer,
                             const clap_preset_discovery_filetype_t* filetype);
    bool (*declare_location)(const clap_preset_discovery_indexer_t* indexer,
                             const clap_preset_discovery_location_t* location);
    bool (*declare_soundpack)(const clap_preset_discovery_indexer_t* indexer,
                              const clap_preset_discovery_soundpack_t* soundpack);
    const void* (*get_extension)(const clap_preset_discovery_indexer_t* indexer, const char* extension_id);
};

// Every call is thread-safe.
struct clap_preset_discovery_factory_t {
    uint32_t (*count)(const clap_preset_discovery_factory_t* factory);
    const clap_preset_discovery_provider_descriptor_t* (*get_descriptor)(const clap_preset_discovery_factory_t* factory,
                                                                         uint32_t index);
    // The caller destroys the provider through its destroy.
    const clap_preset_discovery_provider_t* (*create)(const clap_preset_discovery_factory_t* factory,
                                                      const clap_preset_discovery_indexer_t* indexer,
                                                      const char* provider_id);
};

}  // extern "C"

namespace clap_abi {
inline constexpr const char* k_preset_discovery_factory_id = "clap.preset-discovery-factory/2";
inline constexpr const char* k_preset_discovery_factory_id_draft = "clap.preset-discovery-factory/draft-2";

enum preset_location_kind : uint32_t {
    preset_location_file = 0,
    preset_location_plugin = 1,
};

enum preset_discovery_flags : uint32_t {
    preset_is_factory_content = 1u << 0,
    preset_is_user_content = 1u << 1,
    preset_is_demo_content = 1u << 2,
    preset_is_favorite = 1u << 3,
};
}  // namespace clap_abi
