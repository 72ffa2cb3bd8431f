// The one preset provider of a plug-in's catalog: it declares the preset file
// type, the factory presets (inside the library) and the user's preset folder,
// and reports the presets of either location to the host's receiver.
#include <cstring>
#include <new>
#include <string>

#include "framework/module.hpp"

namespace framework {
namespace {

// Heap state behind one provider; clap's provider_data points back to this object, which is how
// self() finds it.
struct Provider {
    clap_preset_discovery_provider_t clap;
    const Definition& definition;
    // definition and indexer are held by reference, so both must outlive the provider.
    const clap_preset_discovery_indexer_t& indexer;
    std::string user_folder;  // empty when the system names no data folder
};

Provider& self(const clap_preset_discovery_provider_t* provider) {
    return *static_cast<Provider*>(provider->provider_data);
}

// Declares the file type, then the factory location, then the user folder as a file location only
// when one is known; any refused declaration fails the init.
bool init(const clap_preset_discovery_provider_t* provider) {
    Provider& p = self(provider);
    const PresetCatalog& catalog = *p.definition.presets;
    const clap_preset_discovery_filetype_t file_type{catalog.file_type_name, nullptr, catalog.file_extension};
    if (!p.indexer.declare_filetype(&p.indexer, &file_type)) return false;
    const clap_preset_discovery_location_t factory{clap_abi::preset_is_factory_content, "Factory presets",
                                                   clap_abi::preset_location_plugin, nullptr};
    if (!p.indexer.declare_location(&p.indexer, &factory)) return false;
    try {
        p.user_folder = user_preset_folder(catalog).value_or(std::string{});
    } catch (...) {
        p.user_folder.clear();
    }
    if (p.user_folder.empty()) return true;
    const clap_preset_discovery_location_t user{clap_abi::preset_is_user_content, "User presets",
                                                clap_abi::preset_location_file, p.user_folder.c_str()};
    return p.indexer.declare_location(&p.indexer, &user);
}

// Frees the Provider made by create_preset_provider through the pointer self() recovers.
void destroy(const clap_preset_discovery_provider_t* provider) { delete &self(provider); }

// Begins one preset on the receiver and tells it the preset's words; false
// when the receiver wants no more.
bool report(const Definition& definition, const clap_preset_discovery_metadata_receiver_t& receiver,
            const PresetInfo& info, const char* load_key, uint32_t flags) {
    if (!receiver.begin_preset(&receiver, info.name.c_str(), load_key)) return false;
    // Each preset is tied to the plug-in's descriptor id under the "clap" ABI.
    const clap_universal_plugin_id_t plugin_id{"clap", definition.descriptor.id};
    receiver.add_plugin_id(&receiver, &plugin_id);
    receiver.set_flags(&receiver, flags);
    if (!info.author.empty()) receiver.add_creator(&receiver, info.author.c_str());
    if (!info.description.empty()) receiver.set_description(&receiver, info.description.c_str());
    for (const std::string& tag : info.tags) receiver.add_feature(&receiver, tag.c_str());
    return true;
}

// For the plugin location every factory preset is parsed and reported with its key as load key;
// for a file, the single file is read and reported with no load key. Errors go to on_error and
// return false.
bool get_metadata(const clap_preset_discovery_provider_t* provider, uint32_t location_kind, const char* location,
                  const clap_preset_discovery_metadata_receiver_t* receiver) {
    if (receiver == nullptr) return false;
    const Definition& definition = self(provider).definition;
    const PresetCatalog& catalog = *definition.presets;
    try {
        if (location_kind == clap_abi::preset_location_plugin) {
            for (const FactoryPreset& factory : catalog.factory) {
                const PresetRead read = parse_preset_document(factory.text);
                if (!read.preset) {
                    // One broken factory preset stops the whole listing, with its key in the
                    // message.
                    receiver->on_error(receiver, 0, (std::string(factory.key) + ": " + read.error).c_str());
                    return false;
                }
                // A receiver that wants no more ends the listing, which still counts as success.
                if (!report(definition, *receiver, read.preset->info, factory.key, clap_abi::preset_is_factory_content))
                    break;
            }
            return true;
        }
        // Any kind other than file is refused here with an error message.
        const PresetRead read = read_preset_at(catalog, location_kind, location, nullptr);
        if (!read.preset) {
            receiver->on_error(receiver, 0, read.error.c_str());
            return false;
        }
        (void)report(definition, *receiver, read.preset->info, nullptr, clap_abi::preset_is_user_content);
        return true;
    } catch (...) {
        receiver->on_error(receiver, 0, "out of memory");
        return false;
    }
}

const void* get_extension(const clap_preset_discovery_provider_t*, const char*) { return nullptr; }

}  // namespace

const clap_preset_discovery_provider_t* create_preset_provider(const Definition& definition,
                                                               const clap_preset_discovery_indexer_t* indexer,
                                                               const char* provider_id) {
    // Refuses when the plug-in has no catalog, an argument is null, or the host asks for another
    // provider id.
    if (definition.presets == nullptr || indexer == nullptr || provider_id == nullptr) return nullptr;
    if (std::strcmp(provider_id, definition.presets->provider.id) != 0) return nullptr;
    // With nothrow, a failed allocation gives the host nullptr instead of throwing.
    auto* provider = new (std::nothrow) Provider{
        {&definition.presets->provider, nullptr, init, destroy, get_metadata, get_extension}, definition, *indexer, {}};
    if (provider == nullptr) return nullptr;
    // Set after construction, since the Provider's address is known only then.
    provider->clap.provider_data = provider;
    return &provider->clap;
}

}  // namespace framework
