#pragma once
// FUnknown, the root of every interface, and IPluginBase, the start and end of every plug-in
// class the factory makes. Each interface names its identifier as `iid`.
#include "types.hpp"
#include "uid.hpp"

namespace vst3_abi {

// Reference counting and interface lookup, as in COM. An object starts with one reference.
class FUnknown {
public:
    // Stores the interface `iid` of this object in *obj and adds a reference: result_ok; else
    // stores null: result_no_interface.
    virtual tresult VST3_ABI_CALL queryInterface(const TUID iid, void** obj) = 0;
    // Adds a reference; returns the new count.
    virtual uint32_t VST3_ABI_CALL addRef() = 0;
    // Drops a reference, destroying the object at zero; returns the new count.
    virtual uint32_t VST3_ABI_CALL release() = 0;

    static constexpr Uid iid = make_uid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
};

// Called by the host on its main thread. `initialize` hands over the host's context (an object
// with IHostApplication); when it fails the host releases the object without terminate.
// `terminate` comes before the last release; the object drops its references to the host there.
class IPluginBase : public FUnknown {
public:
    virtual tresult VST3_ABI_CALL initialize(FUnknown* context) = 0;
    virtual tresult VST3_ABI_CALL terminate() = 0;

    static constexpr Uid iid = make_uid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
};

}  // namespace vst3_abi
