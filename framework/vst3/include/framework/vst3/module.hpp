#pragma once
// A VST 3 module with one plug-in: the framework's definition, and the factory
// made from it. The factory lists one class, an audio effect whose component
// is also its edit controller. The module exports
//     extern "C" VST3_ABI_EXPORT vst3_abi::IPluginFactory* VST3_ABI_CALL GetPluginFactory() {
//         return framework::vst3::factory(definition);
//     }
// and the platform's entry and exit functions (see vst3_abi/factory.hpp).
#include "framework/module.hpp"
#include "vst3_abi/vst3.hpp"

namespace framework::vst3 {

struct Definition {
    const framework::Definition& plugin;  // names, version, layouts and the plug-in object
    vst3_abi::Uid class_id;
    const char* sub_categories;  // '|'-separated, main kind first ("Fx|EQ")
};

// The module's factory, with one reference for the caller; the same object on every call.
vst3_abi::IPluginFactory* factory(const Definition& definition);

}  // namespace framework::vst3
