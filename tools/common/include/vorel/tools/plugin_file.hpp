#pragma once
// A plug-in library loaded the way a DAW loads it: open the file, find
// clap_entry, initialise the entry with the file's path and get its factory.
// Destruction deinitialises the entry before the library is closed.
#include <memory>
#include <string>

#include "clap_abi/clap.hpp"
#include "vorel/tools/library.hpp"
#include "vorel/tools/outcome.hpp"

namespace tools {

class PluginFile {
public:
    static Outcome<std::unique_ptr<PluginFile>> load(const std::string& path);
    ~PluginFile();
    PluginFile(const PluginFile&) = delete;
    PluginFile& operator=(const PluginFile&) = delete;

    const std::string& path() const { return path_; }
    const clap_plugin_entry_t& entry() const { return *entry_; }
    const clap_plugin_factory_t& factory() const { return *factory_; }

private:
    PluginFile(std::string path, Library library, const clap_plugin_entry_t* entry)
        : path_(std::move(path)), library_(std::move(library)), entry_(entry) {}

    std::string path_;
    Library library_;
    const clap_plugin_entry_t* entry_;
    const clap_plugin_factory_t* factory_ = nullptr;
    bool initialised_ = false;
};

}  // namespace tools
