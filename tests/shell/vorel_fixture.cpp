/*
 * Opens the built plug-in once per test binary and hands out its entry and factory.
 */
#include "vorel_fixture.hpp"

#include <cstdlib>

#include "vorel/tools/plugin_file.hpp"

namespace vorel_test {
namespace {

const tools::PluginFile& plugin_file() {
    // Loaded on first use by a function-local static; a failed load aborts the binary, since no
    // test can run.
    static const auto file = [] {
        tools::Outcome<std::unique_ptr<tools::PluginFile>> loaded = tools::PluginFile::load(VOREL_PLUGIN_PATH);
        if (!loaded) std::abort();
        return std::move(loaded).value();
    }();
    return *file;
}

}  // namespace

const clap_plugin_entry_t& entry() { return plugin_file().entry(); }

const clap_plugin_factory_t& factory() { return plugin_file().factory(); }

}  // namespace vorel_test
