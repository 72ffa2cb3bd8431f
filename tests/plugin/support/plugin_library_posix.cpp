/*
 * Opens a plug-in library with dlopen, resolving every symbol at load and keeping them local, and
 * looks up its exported clap_entry. The handle is closed when the entry is missing or when the
 * PluginLibrary is destroyed.
 */
#include <dlfcn.h>

#include "plugin_library.hpp"

namespace test_host {

std::unique_ptr<PluginLibrary> PluginLibrary::open(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    const auto* entry = static_cast<const clap_plugin_entry_t*>(dlsym(handle, "clap_entry"));
    // Without the entry the library is of no use, so it is closed before returning null.
    if (entry == nullptr) {
        dlclose(handle);
        return nullptr;
    }
    return std::unique_ptr<PluginLibrary>(new PluginLibrary(handle, entry));
}

PluginLibrary::~PluginLibrary() { dlclose(handle_); }

}  // namespace test_host
