#pragma once
// A VST 3 module loaded the way a DAW loads it: the binary inside the bundle
// (Contents/x86_64-linux/<name>.so, Contents/x86_64-win/<name>.vst3; on
// Windows also a single .vst3 file), its entry function, its factory. Its
// classes are offered as a CLAP plug-in factory (see vst3_plugin.hpp), with
// the class id's 32 hexadecimal digits as each plug-in's id. Destruction
// releases the factory and calls the module's exit function before the
// library is closed.
#include <memory>
#include <string>
#include <vector>

#include "clap_abi/clap.hpp"
#include "vorel/tools/library.hpp"
#include "vorel/tools/outcome.hpp"

namespace tools {

class Vst3Module {
public:
    // True for a path naming a VST 3 bundle or module (ending in ".vst3").
    static bool is_vst3_path(const std::string& path);
    static Outcome<std::unique_ptr<Vst3Module>> load(const std::string& path);
    ~Vst3Module();
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    const clap_plugin_factory_t& factory() const { return factory_.clap; }

private:
    struct Class;
    struct Factory {
        clap_plugin_factory_t clap;  // first: the CLAP factory pointer is this object's
        Vst3Module* module;
    };

    explicit Vst3Module(Library library);
    static uint32_t count(const clap_plugin_factory_t* factory);
    static const clap_plugin_descriptor_t* descriptor(const clap_plugin_factory_t* factory, uint32_t index);
    static const clap_plugin_t* create(const clap_plugin_factory_t* factory, const clap_host_t* host,
                                       const char* plugin_id);

    Library library_;
    void* vst3_factory_ = nullptr;  // the module's IPluginFactory, one reference held
    bool entered_ = false;          // the entry function succeeded
    std::vector<std::unique_ptr<Class>> classes_;
    Factory factory_{{count, descriptor, create}, this};
};

}  // namespace tools
