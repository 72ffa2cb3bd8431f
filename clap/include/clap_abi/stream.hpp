#pragma once
// Byte streams the host hands to state save and load.
#include <cstdint>

extern "C" {

struct clap_istream_t {
    void* ctx;
    // Returns bytes read, 0 at end of stream, negative on error.
    int64_t (*read)(const clap_istream_t* stream, void* buffer, uint64_t size);
};

struct clap_ostream_t {
    void* ctx;
    // Returns bytes written, negative on error.
    int64_t (*write)(const clap_ostream_t* stream, const void* buffer, uint64_t size);
};

}  // extern "C"
