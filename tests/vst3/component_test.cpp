// Vorel.vst3 through the VST 3 ABI itself, where the host tools' CLAP view
// cannot reach: the class the factory lists, the parameter flags, the bus
// arrangements it takes and refuses, the sample rates it refuses, and a block
// of 0 frames that only applies parameter changes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "vorel/core/parameters.hpp"
#include "vorel/tools/library.hpp"
#include "vst3_abi/text.hpp"
#include "vst3_abi/vst3.hpp"

namespace {

using namespace vst3_abi;

#if defined(_WIN32)
constexpr const char* k_binary = "Contents/x86_64-win/Vorel.vst3";
#else
constexpr const char* k_binary = "Contents/x86_64-linux/Vorel.so";
#endif

// The bundle's factory, loaded once per test binary.
IPluginFactory2& factory() {
    static const tools::Library library = [] {
        auto opened = tools::Library::open((std::filesystem::path(VOREL_PLUGIN_PATH) / k_binary).string());
        if (!opened) std::abort();
        return std::move(opened).value();
    }();
    static IPluginFactory2* const made = [] {
#if !defined(_WIN32)
        auto* entry = reinterpret_cast<ModuleEntryProc>(library.symbol(k_module_entry_symbol));
        if (entry == nullptr || !entry(library.native_handle())) std::abort();
#endif
        auto* get = reinterpret_cast<GetPluginFactoryProc>(library.symbol(k_get_plugin_factory_symbol));
        void* factory2 = nullptr;
        if (get == nullptr || get()->queryInterface(IPluginFactory2::iid.bytes, &factory2) != result_ok) std::abort();
        return static_cast<IPluginFactory2*>(factory2);
    }();
    return *made;
}

// One instance, initialised, with its processor and controller.
class Vst3Component : public ::testing::Test {
protected:
    void SetUp() override {
        void* made = nullptr;
        const Uid id = *parse_uid(VOREL_PLUGIN_ID);
        ASSERT_EQ(factory().createInstance(id.bytes, IComponent::iid.bytes, &made), result_ok);
        component = static_cast<IComponent*>(made);
        ASSERT_EQ(component->initialize(nullptr), result_ok);
        ASSERT_EQ(component->queryInterface(IAudioProcessor::iid.bytes, &made), result_ok);
        processor = static_cast<IAudioProcessor*>(made);
        ASSERT_EQ(component->queryInterface(IEditController::iid.bytes, &made), result_ok);
        controller = static_cast<IEditController*>(made);
    }
    void TearDown() override {
        if (controller != nullptr) controller->release();
        if (processor != nullptr) processor->release();
        if (component != nullptr) {
            component->terminate();
            component->release();
        }
    }

    bool setup(double rate) {
        ProcessSetup s{process_realtime, sample_32, 512, rate};
        return processor->setupProcessing(s) == result_ok;
    }

    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
};

std::string text(const char* array, std::size_t size) { return std::string(array, strnlen(array, size)); }

// One point of one parameter: the whole of a block's changes.
class OneChange final : public IParameterChanges, public IParamValueQueue {
public:
    OneChange(ParamID id, ParamValue value) : id_(id), value_(value) {}
    tresult VST3_ABI_CALL queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return result_no_interface;
    }
    uint32_t VST3_ABI_CALL addRef() override { return 1; }
    uint32_t VST3_ABI_CALL release() override { return 1; }
    int32_t VST3_ABI_CALL getParameterCount() override { return 1; }
    IParamValueQueue* VST3_ABI_CALL getParameterData(int32_t index) override { return index == 0 ? this : nullptr; }
    IParamValueQueue* VST3_ABI_CALL addParameterData(const ParamID&, int32_t&) override { return nullptr; }
    ParamID VST3_ABI_CALL getParameterId() override { return id_; }
    int32_t VST3_ABI_CALL getPointCount() override { return 1; }
    tresult VST3_ABI_CALL getPoint(int32_t index, int32_t& offset, ParamValue& value) override {
        if (index != 0) return result_invalid_argument;
        offset = 0;
        value = value_;
        return result_ok;
    }
    tresult VST3_ABI_CALL addPoint(int32_t, ParamValue, int32_t&) override { return result_false; }

private:
    ParamID id_;
    ParamValue value_;
};

TEST(Vst3Factory, ListsVorelAsOneEqualizerClass) {
    ASSERT_EQ(factory().countClasses(), 1);
    PClassInfo2 info{};
    ASSERT_EQ(factory().getClassInfo2(0, &info), result_ok);
    EXPECT_EQ(uid_text(uid_from_bytes(info.cid)).data(), std::string(VOREL_PLUGIN_ID));
    EXPECT_EQ(text(info.category, sizeof info.category), k_audio_effect_class);
    EXPECT_EQ(text(info.name, sizeof info.name), "Vorel");
    EXPECT_EQ(text(info.vendor, sizeof info.vendor), "Ostrel");
    EXPECT_EQ(text(info.version, sizeof info.version), VOREL_VERSION);
    EXPECT_EQ(text(info.subCategories, sizeof info.subCategories), "Fx|EQ");
    void* none = nullptr;
    const Uid other = make_uid(1, 2, 3, 4);
    EXPECT_NE(factory().createInstance(other.bytes, IComponent::iid.bytes, &none), result_ok);
    EXPECT_EQ(none, nullptr);
}

TEST_F(Vst3Component, FlagsBypassAndTheChoiceLists) {
    ASSERT_EQ(controller->getParameterCount(), static_cast<int32_t>(vorel::core::k_param_count));
    struct Expected {
        const char* title;
        int32_t steps;
        int32_t flags;
        const char* units;
    };
    const Expected k_expected[] = {
        {"Pitch source", 2, param_can_automate | param_is_list, ""},
        {"Key lock", 3, param_can_automate | param_is_list, ""},
        {"Between", 0, param_can_automate, "dB"},
        {"Tilt", 0, param_can_automate, "dB/oct"},
        {"Harmonics", 24, param_can_automate, ""},
        {"Bypass", 1, param_can_automate | param_is_bypass, ""},
    };
    for (const Expected& e : k_expected) {
        SCOPED_TRACE(e.title);
        bool found = false;
        for (int32_t i = 0; i < controller->getParameterCount(); ++i) {
            ParameterInfo info{};
            ASSERT_EQ(controller->getParameterInfo(i, info), result_ok);
            if (utf8_of(info.title, std::size(info.title)) != e.title) continue;
            found = true;
            EXPECT_EQ(info.stepCount, e.steps);
            EXPECT_EQ(info.flags, e.flags);
            EXPECT_EQ(utf8_of(info.units, std::size(info.units)), e.units);
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(Vst3Component, TakesOnlyMatchingMonoOrStereoArrangements) {
    struct Case {
        std::vector<SpeakerArrangement> in;
        std::vector<SpeakerArrangement> out;
        bool taken;
    };
    const Case k_cases[] = {
        {{k_arrangement_mono}, {k_arrangement_mono}, true},
        {{k_arrangement_stereo}, {k_arrangement_stereo}, true},
        {{k_arrangement_mono}, {k_arrangement_stereo}, false},
        {{k_arrangement_stereo}, {k_arrangement_mono}, false},
        {{k_speaker_l | k_speaker_r | k_speaker_m}, {k_speaker_l | k_speaker_r | k_speaker_m}, false},
        {{k_arrangement_stereo, k_arrangement_stereo}, {k_arrangement_stereo}, false},
        {{}, {k_arrangement_stereo}, false},
    };
    for (const Case& c : k_cases) {
        // Start from mono, so that a refusal shows by leaving it in place.
        SpeakerArrangement mono = k_arrangement_mono;
        ASSERT_EQ(processor->setBusArrangements(&mono, 1, &mono, 1), result_true);
        std::vector<SpeakerArrangement> in = c.in;
        std::vector<SpeakerArrangement> out = c.out;
        const tresult result = processor->setBusArrangements(in.data(), static_cast<int32_t>(in.size()), out.data(),
                                                             static_cast<int32_t>(out.size()));
        EXPECT_EQ(result == result_true, c.taken) << in.size() << " inputs";
        SpeakerArrangement now = 0;
        ASSERT_EQ(processor->getBusArrangement(bus_output, 0, now), result_ok);
        EXPECT_EQ(now, c.taken ? c.out[0] : k_arrangement_mono);
        BusInfo bus{};
        ASSERT_EQ(component->getBusInfo(media_audio, bus_input, 0, bus), result_ok);
        EXPECT_EQ(bus.channelCount, now == k_arrangement_mono ? 1 : 2);
    }
    // Not while active.
    ASSERT_TRUE(setup(48000));
    ASSERT_EQ(component->setActive(1), result_ok);
    SpeakerArrangement stereo = k_arrangement_stereo;
    EXPECT_NE(processor->setBusArrangements(&stereo, 1, &stereo, 1), result_true);
    component->setActive(0);
}

TEST_F(Vst3Component, RefusesSampleRatesItCannotRunAtAndReportsTheLatency) {
    EXPECT_FALSE(setup(4000));
    EXPECT_TRUE(setup(44100));
    EXPECT_EQ(processor->getLatencySamples(), 2961u);
    EXPECT_TRUE(setup(48000));
    EXPECT_EQ(processor->getLatencySamples(), 3224u);
    ASSERT_EQ(component->setActive(1), result_ok);
    EXPECT_EQ(processor->getLatencySamples(), 3224u);
    component->setActive(0);
}

// A host flushing parameters without audio: a block of 0 frames and no buffers.
TEST_F(Vst3Component, ABlockOfNoFramesAppliesItsParameterChanges) {
    ASSERT_TRUE(setup(48000));
    ASSERT_EQ(component->setActive(1), result_ok);
    ASSERT_EQ(processor->setProcessing(1), result_ok);
    constexpr ParamID k_tilt = 3560125;
    OneChange change(k_tilt, 0.25);
    ProcessData data{};
    data.symbolicSampleSize = sample_32;
    data.inputParameterChanges = &change;
    EXPECT_EQ(processor->process(data), result_ok);
    EXPECT_EQ(controller->getParamNormalized(k_tilt), 0.25);
    String128 shown{};
    ASSERT_EQ(controller->getParamStringByValue(k_tilt, 0.25, shown), result_ok);
    EXPECT_EQ(utf8_of(shown, std::size(shown)), "-6 dB/oct");
    processor->setProcessing(0);
    component->setActive(0);
}

}  // namespace
