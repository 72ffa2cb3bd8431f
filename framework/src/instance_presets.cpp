/*
 * Loads presets, either from a location the host names or from a Preset value, and reports the
 * outcome. from_location is the single entry in k_preset_load. It calls load_preset_at, turns any
 * exception into an error text, and passes the result to report_preset_load. load_preset resolves
 * the preset against the current params and fields, applies it through apply_loaded, and then asks
 * the host to rescan values.
 */
#include "instance.hpp"

namespace framework {
namespace {

// Returns true only when the load produced no error text.
bool from_location(const clap_plugin_t* plugin, uint32_t location_kind, const char* location, const char* load_key) {
    Instance& instance = Instance::of(plugin);
    std::string error;
    try {
        error = instance.load_preset_at(location_kind, location, load_key);
    } catch (...) {
        error = "out of memory";
    }
    instance.report_preset_load(location_kind, location, load_key, error);
    return error.empty();
}

}  // namespace

const clap_plugin_preset_load_t k_preset_load{from_location};

std::string Instance::load_preset(const Preset& preset) {
    const PresetCatalog* catalog = definition_.presets;
    if (catalog == nullptr) return "this plug-in has no presets";
    const PresetState resolved =
        resolve_preset(preset.state, params(), plugin_object_->fields(), catalog->kept_unless_named);
    // Resolution errors are prefixed with the preset's name so the host shows which preset failed.
    if (!resolved.state) return preset.info.name + ": " + resolved.error;
    if (!apply_loaded(*resolved.state)) return preset.info.name + ": the plug-in cannot take these values";
    // The rescan runs only after a successful apply, so the host rereads values that actually
    // changed.
    if (host_extensions_.params != nullptr) host_extensions_.params->rescan(&host_, clap_abi::param_rescan_values);
    return {};
}

std::string Instance::load_preset_at(uint32_t location_kind, const char* location, const char* load_key) {
    if (definition_.presets == nullptr) return "this plug-in has no presets";
    const PresetRead read = read_preset_at(*definition_.presets, location_kind, location, load_key);
    if (!read.preset) return read.error;
    std::string error = load_preset(*read.preset);
    if (error.empty()) {
        // Only a successful load is announced; null location or key become empty strings for
        // preset_loaded.
        plugin_object_->preset_loaded(read.preset->info.name, location_kind, location != nullptr ? location : "",
                                      load_key != nullptr ? load_key : "");
    }
    return error;
}

void Instance::report_preset_load(uint32_t location_kind, const char* location, const char* load_key,
                                  const std::string& error) const {
    const clap_host_preset_load_t* host = host_extensions_.preset_load;
    if (host == nullptr) return;
    if (error.empty()) {
        host->loaded(&host_, location_kind, location, load_key);
    } else {
        // The host receives error code 0 along with the message text.
        host->on_error(&host_, location_kind, location, load_key, 0, error.c_str());
    }
}

}  // namespace framework
