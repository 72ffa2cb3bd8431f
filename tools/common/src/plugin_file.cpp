/*
 * Opens a plug-in file and yields its plug-in factory. VST3 bundles are loaded through Vst3Module
 * and paired with a placeholder CLAP entry. Other files are opened as shared libraries and must
 * export a clap_entry of major version 1 or later. That entry's init must succeed and it must
 * provide a factory. The destructor calls deinit only if init succeeded.
 */
#include "vorel/tools/plugin_file.hpp"

#include <filesystem>
#include <system_error>

#include "vorel/tools/files.hpp"

namespace tools {
namespace {

// The entry is told the absolute path, and the loader is never left to search for the file.
std::string absolute_path(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path_from_utf8(path), error);
    // If the absolute path cannot be formed, the path is passed on as given.
    return error ? path : utf8_of(absolute);
}

// Only the major number is checked: 1.2 is accepted and 0.9 is refused.
bool version_is_compatible(const clap_version_t& version) { return version.major >= 1; }

bool vst3_entry_init(const char*) { return true; }
void vst3_entry_deinit() {}
const void* vst3_entry_factory(const char*) { return nullptr; }
// Placeholder entry for VST3 files. Its factory is never asked, because factory_ comes from the
// module instead.
constexpr clap_plugin_entry_t k_vst3_entry{clap_abi::k_version, vst3_entry_init, vst3_entry_deinit, vst3_entry_factory};

}  // namespace

Outcome<std::unique_ptr<PluginFile>> PluginFile::load(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path_from_utf8(path), error)) {
        return file_failure("load", path, std::make_error_code(std::errc::no_such_file_or_directory));
    }
    const std::string full_path = absolute_path(path);
    if (Vst3Module::is_vst3_path(path)) {
        Outcome<std::unique_ptr<Vst3Module>> module = Vst3Module::load(full_path);
        if (!module) return module.failure();
        std::unique_ptr<PluginFile> file(new PluginFile(full_path, std::nullopt, &k_vst3_entry));
        file->vst3_ = std::move(module).value();
        // The factory reference points into vst3_, which lives as long as the file.
        file->factory_ = &file->vst3_->factory();
        return file;
    }
    Outcome<Library> library = Library::open(full_path);
    if (!library) return library.failure();
    // The entry points into the library, which the file keeps loaded as long as it exists.
    const auto* entry = static_cast<const clap_plugin_entry_t*>(library.value().symbol("clap_entry"));
    if (entry == nullptr) return fail(path + " is not a CLAP plug-in: it exports no clap_entry");
    if (!version_is_compatible(entry->clap_version)) {
        return fail(path + " uses CLAP " + std::to_string(entry->clap_version.major) + "." +
                    std::to_string(entry->clap_version.minor) + ", which this host does not know");
    }
    // The file owns the library before init runs, so any failure below unloads it through the
    // file's destructor.
    std::unique_ptr<PluginFile> file(new PluginFile(full_path, std::move(library).value(), entry));
    if (entry->init == nullptr || !entry->init(full_path.c_str())) {
        return fail("the plug-in library " + path + " failed to initialise");
    }
    // Set only after a successful init. A missing factory below therefore still triggers deinit
    // when the file is dropped.
    file->initialised_ = true;
    file->factory_ = entry->get_factory != nullptr
                         ? static_cast<const clap_plugin_factory_t*>(entry->get_factory(clap_abi::k_plugin_factory_id))
                         : nullptr;
    if (file->factory_ == nullptr) return fail(path + " has no plug-in factory");
    return file;
}

PluginFile::~PluginFile() {
    if (initialised_ && entry_->deinit != nullptr) entry_->deinit();
}

}  // namespace tools
