#pragma once
// The module's entry points and its factory: what a host finds in a plug-in library, the classes
// it lists and how it creates them.
#include "funknown.hpp"

namespace vst3_abi {

inline constexpr int32_t k_factory_name_size = 64;
inline constexpr int32_t k_factory_url_size = 256;
inline constexpr int32_t k_factory_email_size = 128;
inline constexpr int32_t k_class_category_size = 32;
inline constexpr int32_t k_class_name_size = 64;
inline constexpr int32_t k_class_sub_categories_size = 128;
inline constexpr int32_t k_class_vendor_size = 64;
inline constexpr int32_t k_class_version_size = 64;

// PFactoryInfo::flags
enum factory_flags : int32_t {
    factory_no_flags = 0,
    factory_classes_discardable = 1 << 0,        // the class list may change between loads: hosts do not cache it
    factory_license_check = 1 << 1,              // obsolete; hosts ignore it
    factory_component_non_discardable = 1 << 3,  // the module stays loaded until the process ends
    factory_unicode = 1 << 4,                    // the classes' texts are UTF-16 (every VST 3 module)
};

// PClassInfo::cardinality
inline constexpr int32_t k_many_instances = 0x7FFFFFFF;

// PClassInfo::category of the two classes of an audio effect.
inline constexpr const char8* k_audio_effect_class = "Audio Module Class";
inline constexpr const char8* k_component_controller_class = "Component Controller Class";

// PClassInfo2::subCategories: '|'-separated words, main kind first.
inline constexpr const char8* k_sub_category_fx = "Fx";
inline constexpr const char8* k_sub_category_fx_eq = "Fx|EQ";
inline constexpr const char8* k_sub_category_fx_bass = "Fx|Bass";
inline constexpr const char8* k_sub_category_mono = "Mono";
inline constexpr const char8* k_sub_category_stereo = "Stereo";

// PClassInfo2::classFlags of an audio effect class.
enum component_flags : uint32_t {
    component_distributable = 1u << 0,          // the processor may run on another computer
    component_simple_mode_supported = 1u << 1,  // io_simple is supported (IComponent::setIoMode)
};

// All texts are null-terminated and cut to their arrays.
struct PFactoryInfo {
    char8 vendor[k_factory_name_size];
    char8 url[k_factory_url_size];
    char8 email[k_factory_email_size];
    int32_t flags;  // factory_flags
};

struct PClassInfo {
    TUID cid;
    int32_t cardinality;  // k_many_instances
    char8 category[k_class_category_size];
    char8 name[k_class_name_size];
};

struct PClassInfo2 {
    TUID cid;
    int32_t cardinality;
    char8 category[k_class_category_size];
    char8 name[k_class_name_size];
    uint32_t classFlags;  // component_flags for an audio effect class
    char8 subCategories[k_class_sub_categories_size];
    char8 vendor[k_class_vendor_size];    // in place of the factory's vendor
    char8 version[k_class_version_size];  // "major.minor.sub.build"
    char8 sdkVersion[k_class_version_size];
};

// PClassInfo2 with the user-visible texts in UTF-16.
struct PClassInfoW {
    TUID cid;
    int32_t cardinality;
    char8 category[k_class_category_size];
    char16 name[k_class_name_size];
    uint32_t classFlags;
    char8 subCategories[k_class_sub_categories_size];
    char16 vendor[k_class_vendor_size];
    char16 version[k_class_version_size];
    char16 sdkVersion[k_class_version_size];
};

// The module's factory, from GetPluginFactory. Class `index` runs from 0 to countClasses() - 1.
class IPluginFactory : public FUnknown {
public:
    virtual tresult VST3_ABI_CALL getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32_t VST3_ABI_CALL countClasses() = 0;
    virtual tresult VST3_ABI_CALL getClassInfo(int32_t index, PClassInfo* info) = 0;
    // Creates class `cid` and stores its interface `iid` in *obj; both point to 16-byte identifiers.
    virtual tresult VST3_ABI_CALL createInstance(FIDString cid, FIDString iid, void** obj) = 0;

    static constexpr Uid iid = make_uid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
};

class IPluginFactory2 : public IPluginFactory {
public:
    virtual tresult VST3_ABI_CALL getClassInfo2(int32_t index, PClassInfo2* info) = 0;

    static constexpr Uid iid = make_uid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
};

class IPluginFactory3 : public IPluginFactory2 {
public:
    virtual tresult VST3_ABI_CALL getClassInfoUnicode(int32_t index, PClassInfoW* info) = 0;
    // The host's context for the module as a whole (on Linux it may offer IRunLoop).
    virtual tresult VST3_ABI_CALL setHostContext(FUnknown* context) = 0;

    static constexpr Uid iid = make_uid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
};

// The module's exported C functions, by name and type. Every module exports GetPluginFactory,
// which returns the factory with one reference for the caller. On Windows, InitDll after loading
// and ExitDll before unloading are optional; on Linux, ModuleEntry (given the dlopen handle) and
// ModuleExit are required. Hosts may call the entry and exit pairs more than once.
using GetPluginFactoryProc = IPluginFactory*(VST3_ABI_CALL*)();
using InitDllProc = bool(VST3_ABI_CALL*)();
using ExitDllProc = bool(VST3_ABI_CALL*)();
using ModuleEntryProc = bool(VST3_ABI_CALL*)(void* library_handle);
using ModuleExitProc = bool(VST3_ABI_CALL*)();

inline constexpr const char* k_get_plugin_factory_symbol = "GetPluginFactory";
inline constexpr const char* k_init_dll_symbol = "InitDll";
inline constexpr const char* k_exit_dll_symbol = "ExitDll";
inline constexpr const char* k_module_entry_symbol = "ModuleEntry";
inline constexpr const char* k_module_exit_symbol = "ModuleExit";

}  // namespace vst3_abi
