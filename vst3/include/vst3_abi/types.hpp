#pragma once
// Our own declarations of the VST 3 ABI (SDK 3.7.14) for x86_64 Windows and Linux: the calling
// convention, the scalar and string types, and the result codes every other declaration uses.
//
// Structs keep natural alignment on both targets. (The standard packs its declarations to 16
// bytes on 64-bit targets, which changes nothing; its 4-byte packing of two note expression
// events applies to 32-bit Windows only.) Every type used has the same size on both targets, so
// the layouts agree; identifiers (uid.hpp) and result codes differ.
//
// An interface is a class of pure virtual calls with single inheritance: the object's first word
// points to a table of its calls in declaration order, base interfaces' calls first (the COM
// layout). No interface declares a destructor or two calls of one name, either of which would
// lay the table out differently from one compiler to the next.
#include <cstdint>

#if defined(_WIN32)
// __stdcall names the convention of 32-bit Windows; x64 has one convention and ignores it.
#define VST3_ABI_CALL __stdcall
#define VST3_ABI_EXPORT __declspec(dllexport)
#else
#define VST3_ABI_CALL
#define VST3_ABI_EXPORT __attribute__((visibility("default")))
#endif

namespace vst3_abi {

using tresult = int32_t;  // a call's result code, below
using TBool = uint8_t;    // 0 false, 1 true
using char8 = char;
using char16 = char16_t;  // a UTF-16 code unit
using TChar = char16;
using String128 = TChar[128];    // UTF-16, null-terminated
using FIDString = const char8*;  // a null-terminated identifier: view and platform types, message ids

// Result codes: COM's HRESULT values on Windows, small integers elsewhere.
enum result_codes : tresult {
#if defined(_WIN32)
    result_ok = 0x00000000,
    result_true = result_ok,
    result_false = 0x00000001,
    result_no_interface = static_cast<tresult>(0x80004002u),
    result_invalid_argument = static_cast<tresult>(0x80070057u),
    result_not_implemented = static_cast<tresult>(0x80004001u),
    result_internal_error = static_cast<tresult>(0x80004005u),
    result_not_initialized = static_cast<tresult>(0x8000FFFFu),
    result_out_of_memory = static_cast<tresult>(0x8007000Eu),
#else
    result_ok = 0,
    result_true = result_ok,
    result_false = 1,
    result_no_interface = -1,
    result_invalid_argument = 2,
    result_not_implemented = 3,
    result_internal_error = 4,
    result_not_initialized = 5,
    result_out_of_memory = 6,
#endif
};

// The SDK version a plug-in class reports in its class info; these declarations follow it.
inline constexpr const char8* k_sdk_version_string = "VST 3.7.14";

}  // namespace vst3_abi
