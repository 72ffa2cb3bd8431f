/*
 * Fills the constant Definition the module exports: a descriptor with id, name, vendor, version,
 * description and feature list; two audio layouts; the port names; the plug-in factory; and the
 * preset catalog.
 */
#include "vorel/shell/definition.hpp"

#include "clap_abi/clap.hpp"
#include "vorel/presets/factory_presets.hpp"
#include "vorel/shell/version.hpp"
#include "vorel/shell/vorel_plugin.hpp"

namespace vorel::shell {
namespace {

// The nullptr ends the feature list.
constexpr const char* k_features[] = {"audio-effect", "equalizer", "stereo", "mono", nullptr};

// Stereo is listed first, at index 0, with Mono at index 1.
constexpr framework::AudioLayout k_layouts[] = {
    {0, "Stereo", 2, clap_abi::k_port_stereo},
    {1, "Mono", 1, clap_abi::k_port_mono},
};

// Each call makes a separate plug-in instance.
std::unique_ptr<framework::Plugin> create_plugin(const framework::Services& services) {
    return std::make_unique<VorelPlugin>(services);
}

}  // namespace

constexpr framework::Definition k_definition{
    {
        clap_abi::k_version,
        "com.ostrelaudio.ostrel.vorel",
        "Vorel",
        "Ostrel",
        "",
        nullptr,
        nullptr,
        k_version,
        "EQ the harmonics of the played note: a cut on harmonic 3 stays on harmonic 3",
        k_features,
    },
    k_layouts,
    "Input",
    "Output",
    "Note Input",
    create_plugin,
    "Sidechain",
    "Note Output",
    &presets::k_preset_catalog,
};

}  // namespace vorel::shell
