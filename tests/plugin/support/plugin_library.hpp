#pragma once
// A plug-in library opened from a file, and its clap_entry.
#include <memory>
#include <string>

#include "clap_abi/plugin.hpp"

namespace test_host {

class PluginLibrary {
public:
    // Null when the file cannot be opened or exports no clap_entry.
    static std::unique_ptr<PluginLibrary> open(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const clap_plugin_entry_t& entry() const { return *entry_; }

private:
    PluginLibrary(void* handle, const clap_plugin_entry_t* entry) : handle_(handle), entry_(entry) {}
    void* handle_;
    const clap_plugin_entry_t* entry_;
};

}  // namespace test_host
