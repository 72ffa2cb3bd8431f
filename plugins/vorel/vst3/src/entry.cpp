// The library's exports: the factory, and the platform's entry and exit functions.
#include "framework/vst3/module.hpp"
#include "vorel/shell/definition.hpp"

namespace {

const framework::vst3::Definition k_vst3_definition{
    vorel::shell::k_definition,
    *vst3_abi::parse_uid(VOREL_VST3_CLASS_ID),
    vst3_abi::k_sub_category_fx_eq,
};

}  // namespace

extern "C" {

VST3_ABI_EXPORT vst3_abi::IPluginFactory* VST3_ABI_CALL GetPluginFactory() {
    return framework::vst3::factory(k_vst3_definition);
}

// Nothing to set up or tear down: the factory is made on first use.
#if defined(_WIN32)
VST3_ABI_EXPORT bool VST3_ABI_CALL InitDll() { return true; }
VST3_ABI_EXPORT bool VST3_ABI_CALL ExitDll() { return true; }
#else
VST3_ABI_EXPORT bool ModuleEntry(void*) { return true; }
VST3_ABI_EXPORT bool ModuleExit() { return true; }
#endif

}  // extern "C"
