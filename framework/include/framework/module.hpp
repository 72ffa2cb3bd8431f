#pragma once
// A plug-in library with one plug-in: its definition, and the CLAP entry, the
// plug-in factory and (for a definition with presets) the preset-discovery
// factory made from it. The library exports
//     extern "C" CLAP_ABI_EXPORT const clap_plugin_entry_t clap_entry =
//         framework::Module<definition>::entry;
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "clap_abi/plugin.hpp"
#include "editor.hpp"
#include "param_setter.hpp"
#include "plugin.hpp"
#include "preset_catalog.hpp"

namespace framework {

// What the framework gives a plug-in object when it is created.
struct Services {
    ParamSetter& setter;
    EditorHost& editor_host;
};

struct Definition {
    clap_plugin_descriptor_t descriptor;
    std::span<const AudioLayout> layouts;  // the first is the default
    const char* input_port_name;
    const char* output_port_name;
    const char* note_input_name;  // null for a plug-in without a note input
    std::unique_ptr<Plugin> (*create)(const Services& services);
    const char* sidechain_name = nullptr;    // null for a plug-in without a sidechain input
    const char* note_output_name = nullptr;  // null for a plug-in without a note output
    const PresetCatalog* presets = nullptr;  // null for a plug-in without presets
};

// A new instance for `host`, or null unless `plugin_id` is the definition's id byte for byte.
const clap_plugin_t* create_instance(const Definition& definition, const clap_host_t* host, const char* plugin_id);

// The one preset provider of the definition's catalog for `indexer`, or null
// unless `provider_id` is its id (preset_provider.cpp).
const clap_preset_discovery_provider_t* create_preset_provider(const Definition& definition,
                                                               const clap_preset_discovery_indexer_t* indexer,
                                                               const char* provider_id);

template <const Definition& D>
struct Module {
    static uint32_t plugin_count(const clap_plugin_factory_t*) { return 1; }

    static const clap_plugin_descriptor_t* descriptor(const clap_plugin_factory_t*, uint32_t index) {
        return index == 0 ? &D.descriptor : nullptr;
    }

    static const clap_plugin_t* create(const clap_plugin_factory_t*, const clap_host_t* host, const char* plugin_id) {
        return create_instance(D, host, plugin_id);
    }

    static constexpr clap_plugin_factory_t factory{plugin_count, descriptor, create};

    static uint32_t provider_count(const clap_preset_discovery_factory_t*) { return D.presets != nullptr ? 1 : 0; }

    static const clap_preset_discovery_provider_descriptor_t* provider_descriptor(
        const clap_preset_discovery_factory_t*, uint32_t index) {
        return index == 0 && D.presets != nullptr ? &D.presets->provider : nullptr;
    }

    static const clap_preset_discovery_provider_t* create_provider(const clap_preset_discovery_factory_t*,
                                                                   const clap_preset_discovery_indexer_t* indexer,
                                                                   const char* provider_id) {
        return create_preset_provider(D, indexer, provider_id);
    }

    static constexpr clap_preset_discovery_factory_t preset_factory{provider_count, provider_descriptor,
                                                                    create_provider};

    static bool init(const char*) { return true; }
    static void deinit() {}
    static const void* get_factory(const char* factory_id) {
        const auto is = [factory_id](const char* id) {
            return factory_id != nullptr && std::strcmp(factory_id, id) == 0;
        };
        if (is(clap_abi::k_plugin_factory_id)) return &factory;
        const bool presets =
            is(clap_abi::k_preset_discovery_factory_id) || is(clap_abi::k_preset_discovery_factory_id_draft);
        return presets && D.presets != nullptr ? &preset_factory : nullptr;
    }

    static constexpr clap_plugin_entry_t entry{clap_abi::k_version, init, deinit, get_factory};
};

}  // namespace framework
