#pragma once
// Our own declarations of the CLAP 1.2.2 C ABI: the version record and the
// basic scalar types every other declaration uses.
#include <cstdint>

extern "C" {

struct clap_version_t {
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
};

using clap_id = uint32_t;

}  // extern "C"

namespace clap_abi {
inline constexpr clap_version_t k_version{1, 2, 2};
inline constexpr clap_id k_invalid_id = UINT32_MAX;
inline constexpr uint32_t k_name_size = 256;
inline constexpr uint32_t k_path_size = 1024;
}  // namespace clap_abi

#if defined(_WIN32)
#define CLAP_ABI_EXPORT __declspec(dllexport)
#else
#define CLAP_ABI_EXPORT __attribute__((visibility("default")))
#endif
