/*
 * Opens the plug-in at VOREL_PLUGIN_PATH once per process, runs its entry's init, and hands out
 * the entry and its plug-in factory. A failure to open or to init aborts the whole test run.
 */
#include "vorel_fixture.hpp"

#include <cstdlib>

#include "plugin_library.hpp"

namespace vorel_test {

const clap_plugin_entry_t& entry() {
    // A function-local static, so the library is opened and initialised on the first call only and
    // stays loaded for every later test.
    static const auto library = [] {
        auto opened = test_host::PluginLibrary::open(VOREL_PLUGIN_PATH);
        if (!opened || !opened->entry().init(VOREL_PLUGIN_PATH)) std::abort();
        return opened;
    }();
    return library->entry();
}

const clap_plugin_factory_t& factory() {
    return *static_cast<const clap_plugin_factory_t*>(entry().get_factory(clap_abi::k_plugin_factory_id));
}

}  // namespace vorel_test
