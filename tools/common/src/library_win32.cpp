#include <windows.h>

#include "text_win32.hpp"
#include "vorel/tools/library.hpp"

namespace tools {

struct Library::Handle {};

Outcome<Library> Library::open(const std::string& path) {
    // No "cannot find module" dialog boxes: a failure is reported on stderr.
    const UINT previous_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // The plug-in's own folder is searched for its dependencies, as hosts do.
    HMODULE module = LoadLibraryExW(widen(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    const DWORD error = GetLastError();
    SetErrorMode(previous_mode);
    if (module == nullptr) return fail("cannot load " + path + ": " + system_message(error));
    return Library(reinterpret_cast<Handle*>(module));
}

void* Library::symbol(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle_.get()), name));
}

void Library::Close::operator()(Handle* handle) const { FreeLibrary(reinterpret_cast<HMODULE>(handle)); }

}  // namespace tools
