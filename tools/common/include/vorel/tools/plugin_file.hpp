#pragma once
// A plug-in library loaded the way a DAW loads it: open the file, find
// clap_entry, initialise the entry with the file's path and get its factory.
// Destruction deinitialises the entry before the library is closed.
// A VST 3 bundle (a path ending in ".vst3") is loaded as a VST 3 host loads
// it, and its factory offered as a CLAP factory (vst3_module.hpp); its entry
// is then one of ours that does nothing.
#include <memory>
#include <optional>
#include <string>

#include "clap_abi/clap.hpp"
#include "vorel/tools/library.hpp"
#include "vorel/tools/outcome.hpp"
#include "vorel/tools/vst3_module.hpp"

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
    // The file is a VST 3 bundle.
    bool is_vst3() const { return vst3_ != nullptr; }

private:
    PluginFile(std::string path, std::optional<Library> library, const clap_plugin_entry_t* entry)
        : path_(std::move(path)), library_(std::move(library)), entry_(entry) {}

    std::string path_;
    std::optional<Library> library_;  // empty for a VST 3 bundle
    std::unique_ptr<Vst3Module> vst3_;
    const clap_plugin_entry_t* entry_;
    const clap_plugin_factory_t* factory_ = nullptr;
    bool initialised_ = false;
};

}  // namespace tools
