/*
 * Assembles Vorel's preset catalog. It pairs the factory presets, declared extern here with their
 * count, with the ids of the Pitch group rows. The ids are collected from core::k_params at
 * compile time in table order.
 */
#include <array>
#include <cstddef>

#include "vorel/core/parameters.hpp"
#include "vorel/presets/factory_presets.hpp"

namespace vorel::presets {

extern const framework::FactoryPreset k_factory_presets[VOREL_FACTORY_PRESET_COUNT];

namespace {

// The rows are counted first so that the id array's size is a compile-time constant.
constexpr std::size_t k_pitch_param_count = [] {
    std::size_t count = 0;
    for (const core::ParamSpec& p : core::k_params) count += p.group == core::ParamGroup::Pitch ? 1 : 0;
    return count;
}();

constexpr std::array<const char*, k_pitch_param_count> k_pitch_param_ids = [] {
    std::array<const char*, k_pitch_param_count> ids{};
    std::size_t next = 0;
    for (const core::ParamSpec& p : core::k_params) {
        // The same predicate as the count is used, so `next` never exceeds the array size.
        if (p.group == core::ParamGroup::Pitch) ids[next++] = p.id;
    }
    return ids;
}();

}  // namespace

std::span<const framework::FactoryPreset> factory_presets() { return k_factory_presets; }

constexpr framework::PresetCatalog k_preset_catalog{
    {clap_abi::k_version, "com.ostrelaudio.ostrel.vorel.presets", "Vorel presets", "Ostrel"},
    "Vorel preset",
    "vorelpreset",
    "Ostrel/Vorel/Presets",
    k_factory_presets,
    k_pitch_param_ids,
};

}  // namespace vorel::presets
