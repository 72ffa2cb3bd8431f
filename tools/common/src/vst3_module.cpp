/*
 * Loads a VST 3 bundle or binary and exposes its audio-effect classes as a CLAP plugin factory.
 * load() resolves the bundle to its platform binary, opens it and runs the module entry, then
 * reads every class description from the plug-in factory. Each audio-effect class becomes a Class
 * that owns the strings its clap_plugin_descriptor_t points into. The static count, descriptor and
 * create functions recover the module from the CLAP factory pointer. create hands the matching
 * class id to create_plugin. The destructor releases the factory and then runs the module exit,
 * but the exit runs only after a successful entry.
 */
#include "vorel/tools/vst3_module.hpp"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "vorel/tools/files.hpp"
#include "vst3_abi/vst3.hpp"
#include "vst3_plugin.hpp"

namespace tools {
namespace {

using namespace vst3_abi;

#if defined(_WIN32)
constexpr const char* k_architecture = "x86_64-win";
constexpr const char* k_binary_suffix = ".vst3";
#else
constexpr const char* k_architecture = "x86_64-linux";
constexpr const char* k_binary_suffix = ".so";
#endif

// The binary of the bundle at `path`: the file itself when `path` is a file.
std::filesystem::path binary_of(const std::filesystem::path& path) {
    std::error_code error;
    // A path that is not a directory, or whose status cannot be read, is taken as the binary
    // itself.
    if (!std::filesystem::is_directory(path, error)) return path;
    const std::string name = utf8_of(path.stem());
    // For example, the directory Foo.vst3 resolves to Foo.vst3/Contents/x86_64-linux/Foo.so on
    // Linux and Foo.vst3/Contents/x86_64-win/Foo.vst3 on Windows.
    return path / "Contents" / k_architecture / path_from_utf8(name + k_binary_suffix);
}

IPluginFactory* factory_of(void* factory) { return static_cast<IPluginFactory*>(factory); }

}  // namespace

// One class of the module, as a CLAP descriptor.
struct Vst3Module::Class {
    // The class id bytes that createInstance receives; id_text is their text form and serves as
    // the CLAP plugin id.
    Uid id;
    std::string id_text, name, vendor, version;
    std::vector<std::string> feature_texts;
    // A null-terminated array of pointers into feature_texts, in the form the descriptor's
    // features field takes.
    std::vector<const char*> features;
    // Points into this Class's own strings, which is why each Class lives behind a unique_ptr:
    // growth of classes_ must not move it.
    clap_plugin_descriptor_t descriptor{};
};

Vst3Module::Vst3Module(Library library) : library_(std::move(library)) {}

// Trailing slashes and backslashes are stripped first, so "Foo.vst3/" matches. The comparison is
// case-sensitive, so "Foo.VST3" does not.
bool Vst3Module::is_vst3_path(const std::string& path) {
    const std::string_view suffix = ".vst3";
    std::string_view name(path);
    while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.remove_suffix(1);
    return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

Outcome<std::unique_ptr<Vst3Module>> Vst3Module::load(const std::string& path) {
    std::error_code error;
    // If absolute() fails, the path is used as given instead.
    const std::filesystem::path bundle = std::filesystem::absolute(path_from_utf8(path), error);
    const std::filesystem::path binary = binary_of(error ? path_from_utf8(path) : bundle);
    if (!std::filesystem::exists(binary, error)) {
        return file_failure("load", utf8_of(binary), std::make_error_code(std::errc::no_such_file_or_directory));
    }
    Outcome<Library> library = Library::open(utf8_of(binary));
    if (!library) return library.failure();
    std::unique_ptr<Vst3Module> module(new Vst3Module(std::move(library).value()));

#if defined(_WIN32)
    // On Windows the init export is optional, and only a missing export or a true return lets
    // loading go on.
    if (auto* init = reinterpret_cast<InitDllProc>(module->library_.symbol(k_init_dll_symbol))) {
        if (!init()) return fail("the VST 3 module " + path + " failed to initialise");
    }
#else
    // On Linux ModuleEntry is required and receives the library's native handle.
    auto* entry = reinterpret_cast<ModuleEntryProc>(module->library_.symbol(k_module_entry_symbol));
    if (entry == nullptr) return fail(path + " is not a VST 3 module: it exports no ModuleEntry");
    if (!entry(module->library_.native_handle())) return fail("the VST 3 module " + path + " failed to initialise");
#endif
    // Set only after a successful entry, so any later failure return destroys the module and still
    // runs the matching exit in the destructor.
    module->entered_ = true;
    auto* get_factory = reinterpret_cast<GetPluginFactoryProc>(module->library_.symbol(k_get_plugin_factory_symbol));
    if (get_factory == nullptr) return fail(path + " is not a VST 3 module: it exports no GetPluginFactory");
    IPluginFactory* factory = get_factory();
    if (factory == nullptr) return fail(path + " has no plug-in factory");
    module->vst3_factory_ = factory;

    void* found = nullptr;
    // The IPluginFactory2 view, when present, adds vendor, version and subcategories. It is
    // released after the loop.
    auto* factory2 = factory->queryInterface(IPluginFactory2::iid.bytes, &found) == result_ok
                         ? static_cast<IPluginFactory2*>(found)
                         : nullptr;
    for (int32_t i = 0; i < factory->countClasses(); ++i) {
        PClassInfo2 info{};
        PClassInfo basic{};
        // Class info version 2 is preferred; otherwise only id, category and name are copied, so
        // vendor, version and features stay empty. A class that yields neither kind of info is
        // skipped.
        if (factory2 != nullptr && factory2->getClassInfo2(i, &info) == result_ok) {
        } else if (factory->getClassInfo(i, &basic) == result_ok) {
            std::memcpy(info.cid, basic.cid, sizeof(info.cid));
            std::memcpy(info.category, basic.category, sizeof(info.category));
            std::memcpy(info.name, basic.name, sizeof(info.name));
        } else {
            continue;
        }
        // The fixed-size fields need not be null-terminated, hence strncmp and strnlen bounded by
        // each field's size. Classes that are not audio effects are skipped.
        if (std::strncmp(info.category, k_audio_effect_class, sizeof(info.category)) != 0) continue;
        auto c = std::make_unique<Class>();
        c->id = uid_from_bytes(info.cid);
        c->id_text = uid_text(c->id).data();
        c->name.assign(info.name, strnlen(info.name, sizeof(info.name)));
        c->vendor.assign(info.vendor, strnlen(info.vendor, sizeof(info.vendor)));
        c->version.assign(info.version, strnlen(info.version, sizeof(info.version)));
        const std::string categories(info.subCategories, strnlen(info.subCategories, sizeof(info.subCategories)));
        // The subcategories are split on '|'. For example, "Fx|Delay" gives "Fx" and "Delay", a
        // trailing '|' adds nothing, and a leading '|' gives an empty first feature.
        for (std::size_t at = 0; at < categories.size();) {
            const std::size_t end = std::min(categories.find('|', at), categories.size());
            c->feature_texts.push_back(categories.substr(at, end - at));
            at = end + 1;
        }
        // Pointers are taken only after feature_texts is complete, because growing that vector can
        // move its strings and invalidate earlier c_str() results.
        for (const std::string& feature : c->feature_texts) c->features.push_back(feature.c_str());
        c->features.push_back(nullptr);
        c->descriptor = clap_plugin_descriptor_t{clap_abi::k_version,
                                                 c->id_text.c_str(),
                                                 c->name.c_str(),
                                                 c->vendor.c_str(),
                                                 "",
                                                 nullptr,
                                                 nullptr,
                                                 c->version.c_str(),
                                                 "",
                                                 c->features.data()};
        module->classes_.push_back(std::move(c));
    }
    if (factory2 != nullptr) factory2->release();
    return module;
}

Vst3Module::~Vst3Module() {
    // The factory reference is released before the module's exit function runs.
    if (vst3_factory_ != nullptr) factory_of(vst3_factory_)->release();
    if (!entered_) return;
#if defined(_WIN32)
    if (auto* exit = reinterpret_cast<ExitDllProc>(library_.symbol(k_exit_dll_symbol))) exit();
#else
    if (auto* exit = reinterpret_cast<ModuleExitProc>(library_.symbol(k_module_exit_symbol))) exit();
#endif
}

uint32_t Vst3Module::count(const clap_plugin_factory_t* factory) {
    // The CLAP factory pointer is cast back to the Factory that carries this module.
    return static_cast<uint32_t>(reinterpret_cast<const Factory*>(factory)->module->classes_.size());
}

const clap_plugin_descriptor_t* Vst3Module::descriptor(const clap_plugin_factory_t* factory, uint32_t index) {
    const auto& classes = reinterpret_cast<const Factory*>(factory)->module->classes_;
    // An index past the class list gives null.
    return index < classes.size() ? &classes[index]->descriptor : nullptr;
}

const clap_plugin_t* Vst3Module::create(const clap_plugin_factory_t* factory, const clap_host_t* host,
                                        const char* plugin_id) {
    const Vst3Module& module = *reinterpret_cast<const Factory*>(factory)->module;
    // A null host or id, or an id that matches no class text, gives null.
    if (host == nullptr || plugin_id == nullptr) return nullptr;
    for (const auto& c : module.classes_) {
        if (c->id_text == plugin_id)
            return vst3::create_plugin(*factory_of(module.vst3_factory_), c->id, c->descriptor, *host);
    }
    return nullptr;
}

}  // namespace tools
