// The module's factory: one class, the plug-in, made from its definition.
#include <cstring>

#include "component.hpp"
#include "vst3_abi/text.hpp"

namespace framework::vst3 {
namespace {

using namespace vst3_abi;

// One factory per module, alive until the module is unloaded; references change nothing.
class Factory final : public IPluginFactory3 {
public:
    // The reference stays valid for the module's lifetime because factory() keeps a single static
    // Factory built from it.
    explicit Factory(const Definition& definition) : definition_(definition) {}

    // IPluginFactory3 extends IPluginFactory2 and IPluginFactory in a single chain, so one pointer
    // answers all four known ids; any other id leaves *obj null.
    tresult VST3_ABI_CALL queryInterface(const TUID iid, void** obj) override {
        if (obj == nullptr) return result_invalid_argument;
        const Uid wanted = uid_from_bytes(iid);
        const bool known = wanted == FUnknown::iid || wanted == IPluginFactory::iid || wanted == IPluginFactory2::iid ||
                           wanted == IPluginFactory3::iid;
        *obj = known ? static_cast<IPluginFactory3*>(this) : nullptr;
        return known ? result_ok : result_no_interface;
    }
    uint32_t VST3_ABI_CALL addRef() override { return 1; }
    uint32_t VST3_ABI_CALL release() override { return 1; }

    // The zero-fill gives every field not set below (such as the e-mail) an empty value.
    tresult VST3_ABI_CALL getFactoryInfo(PFactoryInfo* info) override {
        if (info == nullptr) return result_invalid_argument;
        *info = PFactoryInfo{};
        const clap_plugin_descriptor_t& d = definition_.plugin.descriptor;
        copy_utf8(d.vendor, info->vendor, std::size(info->vendor));
        // A descriptor without a url gives an empty string rather than passing null to the copy.
        copy_utf8(d.url != nullptr ? d.url : "", info->url, std::size(info->url));
        info->flags = factory_unicode;
        return result_ok;
    }

    int32_t VST3_ABI_CALL countClasses() override { return 1; }

    tresult VST3_ABI_CALL getClassInfo(int32_t index, PClassInfo* info) override {
        // Only index 0 exists, because countClasses reports one class.
        if (index != 0 || info == nullptr) return result_invalid_argument;
        *info = PClassInfo{};
        // The id goes in as raw bytes, exactly sizeof(cid) of them, with no text conversion.
        std::memcpy(info->cid, definition_.class_id.bytes, sizeof(info->cid));
        info->cardinality = k_many_instances;
        copy_utf8(k_audio_effect_class, info->category, std::size(info->category));
        copy_utf8(definition_.plugin.descriptor.name, info->name, std::size(info->name));
        return result_ok;
    }

    // Built on getClassInfo, so the id, cardinality, category and name always match it; a bad
    // index fails the same way here.
    tresult VST3_ABI_CALL getClassInfo2(int32_t index, PClassInfo2* info) override {
        PClassInfo base{};
        if (info == nullptr || getClassInfo(index, &base) != result_ok) return result_invalid_argument;
        *info = PClassInfo2{};
        std::memcpy(info->cid, base.cid, sizeof(info->cid));
        info->cardinality = base.cardinality;
        std::memcpy(info->category, base.category, sizeof(info->category));
        std::memcpy(info->name, base.name, sizeof(info->name));
        const clap_plugin_descriptor_t& d = definition_.plugin.descriptor;
        copy_utf8(definition_.sub_categories, info->subCategories, std::size(info->subCategories));
        copy_utf8(d.vendor, info->vendor, std::size(info->vendor));
        copy_utf8(d.version, info->version, std::size(info->version));
        copy_utf8(k_sdk_version_string, info->sdkVersion, std::size(info->sdkVersion));
        return result_ok;
    }

    // Built on getClassInfo2: the id and the narrow category fields are copied byte for byte, and
    // the text fields are converted to UTF-16.
    tresult VST3_ABI_CALL getClassInfoUnicode(int32_t index, PClassInfoW* info) override {
        PClassInfo2 narrow{};
        if (info == nullptr || getClassInfo2(index, &narrow) != result_ok) return result_invalid_argument;
        *info = PClassInfoW{};
        std::memcpy(info->cid, narrow.cid, sizeof(info->cid));
        info->cardinality = narrow.cardinality;
        std::memcpy(info->category, narrow.category, sizeof(info->category));
        std::memcpy(info->subCategories, narrow.subCategories, sizeof(info->subCategories));
        copy_utf16(narrow.name, info->name, std::size(info->name));
        copy_utf16(narrow.vendor, info->vendor, std::size(info->vendor));
        copy_utf16(narrow.version, info->version, std::size(info->version));
        copy_utf16(narrow.sdkVersion, info->sdkVersion, std::size(info->sdkVersion));
        return result_ok;
    }

    // *obj is cleared first, so every failure below leaves the caller with null. An unknown class
    // id answers result_false, and a failed construction answers result_out_of_memory.
    tresult VST3_ABI_CALL createInstance(FIDString cid, FIDString iid, void** obj) override {
        if (obj == nullptr) return result_invalid_argument;
        *obj = nullptr;
        if (cid == nullptr || iid == nullptr || !definition_.class_id.matches(cid)) return result_false;
        Component* component = nullptr;
        try {
            component = new Component(definition_);
        } catch (...) {
            return result_out_of_memory;
        }
        // The new component starts with one reference from its construction; under the COM rule, a
        // successful queryInterface adds the caller's own.
        const tresult found = component->queryInterface(iid, obj);
        component->release();  // the reference the caller asked for, if any, remains
        return found;
    }

    // Any host context is accepted and ignored.
    tresult VST3_ABI_CALL setHostContext(FUnknown*) override { return result_ok; }

private:
    const Definition& definition_;
};

}  // namespace

// A function-local static is built on the first call with that call's definition; every later call
// returns the same object, whatever definition it passes.
IPluginFactory* factory(const Definition& definition) {
    static Factory the_factory(definition);
    return &the_factory;
}

}  // namespace framework::vst3
