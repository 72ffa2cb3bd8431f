#pragma once
// A dynamic library opened by path (dlopen or LoadLibrary), closed on destruction.
#include <memory>
#include <string>

#include "vorel/tools/outcome.hpp"

namespace tools {

class Library {
public:
    // path is UTF-8; the failure says why the system could not load it.
    static Outcome<Library> open(const std::string& path);

    // The address of an exported symbol, or null.
    void* symbol(const char* name) const;
    // The system's handle of the library (dlopen's or the HMODULE).
    void* native_handle() const { return handle_.get(); }

private:
    struct Handle;
    struct Close {
        void operator()(Handle* handle) const;
    };
    explicit Library(Handle* handle) : handle_(handle) {}

    std::unique_ptr<Handle, Close> handle_;
};

}  // namespace tools
