/*
 * Declares the chain a host follows to load a plug-in. The library's entry record hands out a
 * factory by id string. The factory lists descriptors and creates a plug-in object for a given
 * host and plug-in id. That object's function table carries the lifecycle calls and the process
 * call. Every call takes the object back as its first argument, and plugin_data is left for the
 * plug-in's own state.
 */
#pragma once
// The plug-in object, its descriptor, the factory and the library entry.
#include <cstdint>

#include "host.hpp"
#include "process.hpp"
#include "version.hpp"

extern "C" {

struct clap_plugin_descriptor_t {
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    // The list ends with a null pointer, so readers walk it until they reach null; an empty list
    // is a single null entry.
    const char* const* features;  // null-terminated list
};

struct clap_plugin_t {
    const clap_plugin_descriptor_t* desc;
    void* plugin_data;
    bool (*init)(const clap_plugin_t* plugin);
    void (*destroy)(const clap_plugin_t* plugin);
    bool (*activate)(const clap_plugin_t* plugin, double sample_rate, uint32_t min_frames_count,
                     uint32_t max_frames_count);
    void (*deactivate)(const clap_plugin_t* plugin);
    bool (*start_processing)(const clap_plugin_t* plugin);
    void (*stop_processing)(const clap_plugin_t* plugin);
    void (*reset)(const clap_plugin_t* plugin);
    clap_process_status (*process)(const clap_plugin_t* plugin, const clap_process_t* process);
    // Returns an untyped pointer that the caller casts to the table named by the id, such as
    // clap_plugin_params_t for k_ext_params.
    const void* (*get_extension)(const clap_plugin_t* plugin, const char* id);
    void (*on_main_thread)(const clap_plugin_t* plugin);
};

struct clap_plugin_factory_t {
    uint32_t (*get_plugin_count)(const clap_plugin_factory_t* factory);
    const clap_plugin_descriptor_t* (*get_plugin_descriptor)(const clap_plugin_factory_t* factory, uint32_t index);
    const clap_plugin_t* (*create_plugin)(const clap_plugin_factory_t* factory, const clap_host_t* host,
                                          const char* plugin_id);
};

struct clap_plugin_entry_t {
    clap_version_t clap_version;
    bool (*init)(const char* plugin_path);
    void (*deinit)();
    const void* (*get_factory)(const char* factory_id);
};

}  // extern "C"

namespace clap_abi {
inline constexpr const char* k_plugin_factory_id = "clap.plugin-factory";
}  // namespace clap_abi
