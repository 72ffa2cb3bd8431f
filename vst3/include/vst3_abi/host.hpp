#pragma once
// What the host hands a plug-in class: its application context, and the messages that carry
// data between a processor and a separate controller through their connection points.
#include "funknown.hpp"

namespace vst3_abi {

// The context passed to IPluginBase::initialize.
class IHostApplication : public FUnknown {
public:
    virtual tresult VST3_ABI_CALL getName(String128 name) = 0;
    // Creates a host object of class `cid` (IMessage::iid for a message) with interface `iid`.
    virtual tresult VST3_ABI_CALL createInstance(TUID cid, TUID iid, void** obj) = 0;

    static constexpr Uid iid = make_uid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
};

// Values by key. String sizes count bytes, not characters.
class IAttributeList : public FUnknown {
public:
    using AttrID = const char*;

    virtual tresult VST3_ABI_CALL setInt(AttrID id, int64_t value) = 0;
    virtual tresult VST3_ABI_CALL getInt(AttrID id, int64_t& value) = 0;
    virtual tresult VST3_ABI_CALL setFloat(AttrID id, double value) = 0;
    virtual tresult VST3_ABI_CALL getFloat(AttrID id, double& value) = 0;
    virtual tresult VST3_ABI_CALL setString(AttrID id, const TChar* string) = 0;
    virtual tresult VST3_ABI_CALL getString(AttrID id, TChar* string, uint32_t size_in_bytes) = 0;
    virtual tresult VST3_ABI_CALL setBinary(AttrID id, const void* data, uint32_t size_in_bytes) = 0;
    virtual tresult VST3_ABI_CALL getBinary(AttrID id, const void*& data, uint32_t& size_in_bytes) = 0;

    static constexpr Uid iid = make_uid(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);
};

// A message made by IHostApplication::createInstance: an identifier and its attributes.
class IMessage : public FUnknown {
public:
    virtual FIDString VST3_ABI_CALL getMessageID() = 0;
    virtual void VST3_ABI_CALL setMessageID(FIDString id) = 0;
    virtual IAttributeList* VST3_ABI_CALL getAttributes() = 0;

    static constexpr Uid iid = make_uid(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);
};

// Implemented by a processor and a controller that are separate objects; the host connects the
// two (possibly through a proxy) and each sends the other messages through notify.
class IConnectionPoint : public FUnknown {
public:
    virtual tresult VST3_ABI_CALL connect(IConnectionPoint* other) = 0;
    virtual tresult VST3_ABI_CALL disconnect(IConnectionPoint* other) = 0;
    virtual tresult VST3_ABI_CALL notify(IMessage* message) = 0;

    static constexpr Uid iid = make_uid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
};

}  // namespace vst3_abi
