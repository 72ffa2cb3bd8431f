/*
 * Loads a shared library with dlopen and looks up its symbols. The handle is closed with dlclose
 * when its owner releases it.
 */
#include <dlfcn.h>

#include <string>

#include "vorel/tools/library.hpp"

namespace tools {

struct Library::Handle {};

Outcome<Library> Library::open(const std::string& path) {
    // Clears any earlier message, so the one read after a failed dlopen belongs to this call.
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        return fail("cannot load the plug-in: " + std::string(why != nullptr ? why : path));
    }
    return Library(static_cast<Handle*>(handle));
}

void* Library::symbol(const char* name) const { return dlsym(handle_.get(), name); }

void Library::Close::operator()(Handle* handle) const { dlclose(handle); }

}  // namespace tools
