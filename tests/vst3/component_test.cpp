// Vorel.vst3 through the VST 3 ABI itself, where the host tools' CLAP view
// cannot reach: the class the factory lists, the parameter flags, the buses
// and the arrangements it takes and refuses, the sample rates it refuses, a
// block of 0 frames that only applies parameter changes, the sidechain bus as
// hosts leave it inactive or pass it, and the notes sent on the event output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "vorel/core/parameters.hpp"
#include "vorel/tools/library.hpp"
#include "vst3_abi/text.hpp"
#include "vst3_abi/vst3.hpp"

namespace {

using namespace vst3_abi;

#if defined(_WIN32)
// The shared library's path inside the bundle that VOREL_PLUGIN_PATH names; the Windows and Linux
// builds keep it under different architecture folders and with different extensions.
constexpr const char* k_binary = "Contents/x86_64-win/Vorel.vst3";
#else
constexpr const char* k_binary = "Contents/x86_64-linux/Vorel.so";
#endif

// The bundle's factory, loaded once per test binary.
IPluginFactory2& factory() {
    // The library is a function-local static, so it is opened once and stays loaded for the rest
    // of the process, which the factory pointer below needs because it points into it. A failed
    // open aborts instead of failing a test, since no test in this file could run without it.
    static const tools::Library library = [] {
        auto opened = tools::Library::open((std::filesystem::path(VOREL_PLUGIN_PATH) / k_binary).string());
        if (!opened) std::abort();
        return std::move(opened).value();
    }();
    // On non-Windows platforms the module entry has to be called with the library's handle before
    // the factory is fetched, and a missing symbol or a false return aborts. The factory is then
    // asked for IPluginFactory2, which getClassInfo2 needs, and that pointer is kept as it is for
    // the rest of the process.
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
    // Creates the plug-in's class by its configured id as an IComponent and initialises it with no
    // host context. It then queries that component for the processor and the controller. A failed
    // ASSERT ends SetUp early and leaves the later pointers null, which is why TearDown checks
    // each one.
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
    // The two queried interfaces are released before the component is terminated and released,
    // because each successful queryInterface gave its own reference. The null checks cover a SetUp
    // that stopped partway.
    void TearDown() override {
        if (controller != nullptr) controller->release();
        if (processor != nullptr) processor->release();
        if (component != nullptr) {
            component->terminate();
            component->release();
        }
    }

    // Asks for 32-bit realtime processing, with blocks of at most 512 frames, at `rate`. The tests
    // read a false result as the rate being refused.
    bool setup(double rate) {
        ProcessSetup s{process_realtime, sample_32, 512, rate};
        return processor->setupProcessing(s) == result_ok;
    }

    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
};

// The ABI's fixed char arrays need not end in a null when they are full, so strnlen bounds the
// read at the array's size instead of running past it.
std::string text(const char* array, std::size_t size) { return std::string(array, strnlen(array, size)); }

// One point of one parameter: the whole of a block's changes.
class OneChange final : public IParameterChanges, public IParamValueQueue {
public:
    // One object is both the change list and its only queue: getParameterData(0) returns this, so
    // the plug-in reads one parameter with one point at offset 0.
    OneChange(ParamID id, ParamValue value) : id_(id), value_(value) {}
    tresult VST3_ABI_CALL queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return result_no_interface;
    }
    // The object lives on the test's stack, so the reference count is fixed and never frees it.
    uint32_t VST3_ABI_CALL addRef() override { return 1; }
    uint32_t VST3_ABI_CALL release() override { return 1; }
    int32_t VST3_ABI_CALL getParameterCount() override { return 1; }
    IParamValueQueue* VST3_ABI_CALL getParameterData(int32_t index) override { return index == 0 ? this : nullptr; }
    // Both add methods refuse, so the plug-in can only read this list and cannot write to it.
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

// The events of one block: what the host passes, or what the plug-in sends.
class Events final : public IEventList {
public:
    tresult VST3_ABI_CALL queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return result_no_interface;
    }
    // A fixed count, as in OneChange: the test's stack owns each list.
    uint32_t VST3_ABI_CALL addRef() override { return 1; }
    uint32_t VST3_ABI_CALL release() override { return 1; }
    int32_t VST3_ABI_CALL getEventCount() override { return static_cast<int32_t>(list.size()); }
    // Both a negative index and one past the end return invalid argument, so a plug-in reading out
    // of range gets no stale event.
    tresult VST3_ABI_CALL getEvent(int32_t index, Event& event) override {
        if (index < 0 || index >= getEventCount()) return result_invalid_argument;
        event = list[static_cast<std::size_t>(index)];
        return result_ok;
    }
    // Appends, so the notes the plug-in sends build up in `list` in the order it sends them.
    tresult VST3_ABI_CALL addEvent(Event& event) override {
        list.push_back(event);
        return result_ok;
    }

    // Public so that render can fill it with the block's input notes and read back the notes that
    // were sent.
    std::vector<Event> list;
};

TEST(Vst3Factory, ListsVorelAsOneEqualizerClass) {
    // Exactly one class. Its id, category, name, vendor, version and subcategories must match the
    // build's configured values.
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
    // Any id other than the plug-in's own must fail to create an instance and must leave the out
    // pointer null.
    const Uid other = make_uid(1, 2, 3, 4);
    EXPECT_NE(factory().createInstance(other.bytes, IComponent::iid.bytes, &none), result_ok);
    EXPECT_EQ(none, nullptr);
}

TEST_F(Vst3Component, FlagsBypassAndTheChoiceLists) {
    // The controller has to expose every parameter in the core's table, no more and no fewer.
    ASSERT_EQ(controller->getParameterCount(), static_cast<int32_t>(vorel::core::k_param_count));
    struct Expected {
        const char* title;
        int32_t steps;
        int32_t flags;
        const char* units;
    };
    // stepCount 0 marks a continuous parameter, and n marks n+1 discrete values: Pitch source has
    // 3 choices, Key lock 4, Harmonics 25 values without the list flag, and Bypass is a two-state
    // toggle that carries the bypass flag.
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
        // Each parameter is found by its title rather than its index, so the test does not depend
        // on the parameter order. A title that never turns up fails through `found`.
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
    // Main input and output must match and be mono or stereo. Three channels, or no input bus, are
    // refused. A second input is the sidechain: it may be as wide as the mains, or mono under
    // stereo mains, but not stereo under mono mains and not empty. A third input or a second
    // output is refused.
    const Case k_cases[] = {
        {{k_arrangement_mono}, {k_arrangement_mono}, true},
        {{k_arrangement_stereo}, {k_arrangement_stereo}, true},
        {{k_arrangement_mono}, {k_arrangement_stereo}, false},
        {{k_arrangement_stereo}, {k_arrangement_mono}, false},
        {{k_speaker_l | k_speaker_r | k_speaker_m}, {k_speaker_l | k_speaker_r | k_speaker_m}, false},
        {{}, {k_arrangement_stereo}, false},
        // With the sidechain: as wide as the main buses, or mono in the stereo layout.
        {{k_arrangement_stereo, k_arrangement_stereo}, {k_arrangement_stereo}, true},
        {{k_arrangement_stereo, k_arrangement_mono}, {k_arrangement_stereo}, true},
        {{k_arrangement_mono, k_arrangement_mono}, {k_arrangement_mono}, true},
        {{k_arrangement_mono, k_arrangement_stereo}, {k_arrangement_mono}, false},
        {{k_arrangement_stereo, k_arrangement_empty}, {k_arrangement_stereo}, false},
        {{k_arrangement_stereo, k_arrangement_stereo, k_arrangement_stereo}, {k_arrangement_stereo}, false},
        {{k_arrangement_stereo, k_arrangement_stereo}, {k_arrangement_stereo, k_arrangement_stereo}, false},
    };
    for (const Case& c : k_cases) {
        // Start from mono, so that a refusal shows by leaving it in place.
        SpeakerArrangement mono = k_arrangement_mono;
        // The reset has to be accepted itself, or a refused case could not be told apart from a
        // layout left over from the previous case.
        ASSERT_EQ(processor->setBusArrangements(&mono, 1, &mono, 1), result_true);
        // The arrangements are copied because setBusArrangements takes non-const pointers. The
        // empty case passes a count of 0.
        std::vector<SpeakerArrangement> in = c.in;
        std::vector<SpeakerArrangement> out = c.out;
        const tresult result = processor->setBusArrangements(in.data(), static_cast<int32_t>(in.size()), out.data(),
                                                             static_cast<int32_t>(out.size()));
        EXPECT_EQ(result == result_true, c.taken) << in.size() << " inputs";
        SpeakerArrangement now = 0;
        ASSERT_EQ(processor->getBusArrangement(bus_output, 0, now), result_ok);
        // A refused call must leave the output mono; an accepted one sets the output to the case's
        // arrangement.
        EXPECT_EQ(now, c.taken ? c.out[0] : k_arrangement_mono);
        BusInfo bus{};
        ASSERT_EQ(component->getBusInfo(media_audio, bus_input, 0, bus), result_ok);
        // The main input bus reports the output's width: 1 channel for mono and 2 for stereo.
        EXPECT_EQ(bus.channelCount, now == k_arrangement_mono ? 1 : 2);
        // A host that leaves the sidechain out gets it as wide as the layout.
        const SpeakerArrangement side = c.taken && c.in.size() == 2 ? c.in[1] : now;
        // `now` is reused here to hold the sidechain's arrangement. For stereo mains with a mono
        // sidechain, side is mono and the channel count is 1. For stereo with a single input bus,
        // side is stereo.
        ASSERT_EQ(processor->getBusArrangement(bus_input, 1, now), result_ok);
        EXPECT_EQ(now, side);
        ASSERT_EQ(component->getBusInfo(media_audio, bus_input, 1, bus), result_ok);
        EXPECT_EQ(bus.channelCount, side == k_arrangement_mono ? 1 : 2);
    }
    // Not while active.
    ASSERT_TRUE(setup(48000));
    ASSERT_EQ(component->setActive(1), result_ok);
    SpeakerArrangement stereo = k_arrangement_stereo;
    // The last case was refused, so the layout is mono, and stereo in and out would be accepted
    // while inactive; activation alone makes it refused.
    EXPECT_NE(processor->setBusArrangements(&stereo, 1, &stereo, 1), result_true);
    // Deactivated before TearDown terminates the component.
    component->setActive(0);
}

TEST_F(Vst3Component, RefusesSampleRatesItCannotRunAtAndReportsTheLatency) {
    // A 4000 Hz rate is refused.
    EXPECT_FALSE(setup(4000));
    EXPECT_TRUE(setup(44100));
    // The latency depends on the rate, 2961 frames at 44100 and 3224 at 48000, so setupProcessing
    // recomputes it; activating the component leaves it unchanged.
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
    // The same tilt id that Vst3Sidechain uses.
    constexpr ParamID k_tilt = 3560125;
    OneChange change(k_tilt, 0.25);
    // The zeroed ProcessData means numSamples 0, no buses and no event lists. Only the sample size
    // and the change list are set.
    ProcessData data{};
    data.symbolicSampleSize = sample_32;
    data.inputParameterChanges = &change;
    EXPECT_EQ(processor->process(data), result_ok);
    // The processor's change has to show in the controller queried from the same component.
    EXPECT_EQ(controller->getParamNormalized(k_tilt), 0.25);
    String128 shown{};
    // Worked value: normalised 0.25 on tilt is shown as "-6 dB/oct".
    ASSERT_EQ(controller->getParamStringByValue(k_tilt, 0.25, shown), result_ok);
    EXPECT_EQ(utf8_of(shown, std::size(shown)), "-6 dB/oct");
    processor->setProcessing(0);
    component->setActive(0);
}

TEST_F(Vst3Component, ListsTheMainBusesTheSidechainAndTheNoteBuses) {
    struct Expected {
        MediaType type;
        BusDirection dir;
        const char* name;
        int32_t channels;
        BusType bus_type;
        uint32_t flags;
    };
    // Entries are grouped by media type and then direction, so each entry's bus index is the
    // number of entries before it in its group. Only the sidechain is not active by default. The
    // note input has 16 channels and the note output 1.
    const Expected k_buses[] = {
        {media_audio, bus_input, "Input", 2, bus_main, bus_default_active},
        {media_audio, bus_input, "Sidechain", 2, bus_aux, 0},
        {media_audio, bus_output, "Output", 2, bus_main, bus_default_active},
        {media_event, bus_input, "Note Input", 16, bus_main, bus_default_active},
        {media_event, bus_output, "Note Output", 1, bus_main, bus_default_active},
    };
    // For each type and direction the count must match the table, and the index one past the end
    // must return invalid argument from both getBusInfo and activateBus.
    for (MediaType type : {media_audio, media_event}) {
        for (BusDirection dir : {bus_input, bus_output}) {
            const auto listed =
                std::ranges::count_if(k_buses, [&](const Expected& e) { return e.type == type && e.dir == dir; });
            EXPECT_EQ(component->getBusCount(type, dir), listed) << type << " " << dir;
            BusInfo none{};
            EXPECT_EQ(component->getBusInfo(type, dir, static_cast<int32_t>(listed), none), result_invalid_argument);
            EXPECT_EQ(component->activateBus(type, dir, static_cast<int32_t>(listed), 1), result_invalid_argument);
        }
    }
    int32_t index = 0;
    for (std::size_t i = 0; i < std::size(k_buses); ++i) {
        const Expected& e = k_buses[i];
        // The index starts again at 0 whenever the type or direction changes from the previous
        // entry: Input 0, Sidechain 1, Output 0, Note Input 0, Note Output 0.
        index = i > 0 && k_buses[i - 1].type == e.type && k_buses[i - 1].dir == e.dir ? index + 1 : 0;
        SCOPED_TRACE(e.name);
        BusInfo bus{};
        ASSERT_EQ(component->getBusInfo(e.type, e.dir, index, bus), result_ok);
        EXPECT_EQ(bus.mediaType, e.type);
        EXPECT_EQ(bus.direction, e.dir);
        EXPECT_EQ(utf8_of(bus.name, std::size(bus.name)), e.name);
        EXPECT_EQ(bus.channelCount, e.channels);
        EXPECT_EQ(bus.busType, e.bus_type);
        EXPECT_EQ(bus.flags, e.flags);
    }
    SpeakerArrangement none = 0;
    // Arrangements exist only for audio input buses 0 and 1 and output bus 0.
    EXPECT_EQ(processor->getBusArrangement(bus_input, 2, none), result_invalid_argument);
    EXPECT_EQ(processor->getBusArrangement(bus_output, 1, none), result_invalid_argument);
}

// A mono instance detecting from the sidechain with the tilt all the way
// down, so that a followed note shows in the output, processing blocks of
// 512 frames as a host would pass its buses.
class Vst3Sidechain : public Vst3Component {
protected:
    // Parameter ids as the plug-in numbers them.
    static constexpr ParamID k_detect = 812263075;
    static constexpr ParamID k_tilt = 3560125;
    static constexpr ParamID k_source = 1250977819;
    // Has to equal the latency reported at 48000 above. change() and the expected note offsets
    // both shift by it.
    static constexpr uint32_t k_latency = 3224;
    static constexpr int32_t k_block = 512;
    // One second at 48 kHz. 48000 / 512 = 93.75, so render processes 93 full blocks and then a
    // last block of 384 frames.
    static constexpr std::size_t k_frames = 48000;

    // How the host passes the sidechain bus.
    enum class Side { inactive, left_out, no_channels, silent, tone };

    struct Rendered {
        std::vector<float> output;
        std::vector<Event> sent;  // sample offsets counted from the first frame
    };

    // A saw on A1 on the main input; the sidechain, when passed, a sine on E2.
    static std::vector<float> wave(double hz, bool saw) {
        // `phase` counts cycles. The saw maps the fractional part of the phase onto [-1, 1), and
        // both waves are scaled by 0.5. At 55 Hz one saw cycle takes about 872.7 frames.
        std::vector<float> samples(k_frames);
        for (std::size_t i = 0; i < k_frames; ++i) {
            const double phase = hz * static_cast<double>(i) / 48000.0;
            samples[i] = static_cast<float>(
                0.5 * (saw ? 2.0 * (phase - std::floor(phase)) - 1.0 : std::sin(2.0 * std::numbers::pi * phase)));
        }
        return samples;
    }

    // `note_output_active`: what activateBus is told of the note output; nothing when empty.
    void start(bool sidechain_active, std::optional<bool> note_output_active = true) {
        // Mono mains with a mono sidechain: two input buses, which the arrangement test shows are
        // accepted.
        SpeakerArrangement in[] = {k_arrangement_mono, k_arrangement_mono};
        SpeakerArrangement out = k_arrangement_mono;
        ASSERT_EQ(processor->setBusArrangements(in, 2, &out, 1), result_true);
        // Buses are set before setupProcessing and setActive, because arrangements are refused
        // while the component is active.
        ASSERT_EQ(component->activateBus(media_audio, bus_input, 1, sidechain_active ? 1 : 0), result_ok);
        if (note_output_active) {
            ASSERT_EQ(component->activateBus(media_event, bus_output, 0, *note_output_active ? 1 : 0), result_ok);
        }
        // The parameters are set on the controller before activation; detect at 1.0 and tilt at
        // 0.0 give the sidechain detection and full tilt that the class comment describes.
        ASSERT_EQ(controller->setParamNormalized(k_detect, 1.0), result_ok);
        ASSERT_EQ(controller->setParamNormalized(k_tilt, 0.0), result_ok);
        ASSERT_TRUE(setup(48000));
        ASSERT_EQ(component->setActive(1), result_ok);
        ASSERT_EQ(processor->setProcessing(1), result_ok);
    }

    // Reverses start, so the next case's start can change arrangements again.
    void stop() {
        processor->setProcessing(0);
        component->setActive(0);
    }

    // `notes` go in at their sample offsets, counted from the first frame.
    Rendered render(Side side, bool output_list = true, const std::vector<Event>& notes = {}) {
        const std::vector<float> main = wave(55.0, true);
        // The sidechain buffer holds the E2 sine only for Side::tone. For every other case it is
        // zeros, so "silent" really passes silence.
        const std::vector<float> tone = side == Side::tone ? wave(82.40689, false) : std::vector<float>(k_frames);
        Rendered r{std::vector<float>(k_frames), {}};
        for (std::size_t at = 0; at < k_frames; at += k_block) {
            // Every block is 512 frames except the last, which is 384 (48000 − 93 × 512).
            const auto frames = static_cast<int32_t>(std::min<std::size_t>(k_block, k_frames - at));
            // AudioBusBuffers takes non-const channel pointers, so the const input vectors are
            // cast to fit.
            float* in = const_cast<float*>(main.data() + at);
            float* side_channel = const_cast<float*>(tone.data() + at);
            float* out = r.output.data() + at;
            // Each bus is one channel with silence flags 0. no_channels replaces the sidechain
            // with zero channels and a null buffer. left_out sets numInputs to 1, so the second
            // entry is never read.
            AudioBusBuffers inputs[2] = {{1, 0, {&in}}, {1, 0, {&side_channel}}};
            if (side == Side::no_channels) inputs[1] = {0, 0, {nullptr}};
            AudioBusBuffers outputs{1, 0, {&out}};
            Events events_in;
            for (const Event& e : notes) {
                // Only notes inside this block are passed, with block-relative offsets. A note at
                // frame 1000 lands in the block starting at 512, at offset 488.
                if (e.sampleOffset < static_cast<int32_t>(at) || e.sampleOffset >= static_cast<int32_t>(at) + frames)
                    continue;
                events_in.list.push_back(e);
                events_in.list.back().sampleOffset -= static_cast<int32_t>(at);
            }
            Events sent;
            ProcessData data{};
            data.symbolicSampleSize = sample_32;
            data.numSamples = frames;
            data.numInputs = side == Side::left_out ? 1 : 2;
            data.numOutputs = 1;
            data.inputs = inputs;
            data.outputs = &outputs;
            data.inputEvents = &events_in;
            // With output_list false the plug-in gets no output event list at all.
            data.outputEvents = output_list ? &sent : nullptr;
            EXPECT_EQ(processor->process(data), result_ok);
            // Offsets of sent events are made absolute again by adding the block's start.
            for (Event e : sent.list) {
                e.sampleOffset += static_cast<int32_t>(at);
                r.sent.push_back(e);
            }
        }
        return r;
    }

    // The largest difference between the output and the input one latency earlier.
    static double change(const Rendered& r) {
        const std::vector<float> main = wave(55.0, true);
        double most = 0.0;
        // Pass-through with only the delay gives about 0 here, because output frame i is compared
        // with input frame i minus the latency.
        for (std::size_t i = k_latency; i < k_frames; ++i)
            most = std::max(most, std::fabs(double{r.output[i]} - main[i - k_latency]));
        return most;
    }
};

// Only an active sidechain bus passed with its channels is heard; otherwise
// detection hears silence, finds no note, and the bands pass the input through.
TEST_F(Vst3Sidechain, HearsOnlyAnActiveSidechainPassedWithItsChannels) {
    struct Case {
        const char* name;
        bool active;
        Side side;
        bool heard;
    };
    const Case k_cases[] = {
        {"left inactive, though passed with a tone", false, Side::tone, false},
        {"active, left out of the process call", true, Side::left_out, false},
        {"active, passed without channels", true, Side::no_channels, false},
        {"active and silent", true, Side::silent, false},
        {"active with a tone", true, Side::tone, true},
    };
    for (const Case& c : k_cases) {
        SCOPED_TRACE(c.name);
        // Each case starts and stops the instance, so the bus activation and parameters are set
        // afresh for every case.
        start(c.active);
        const Rendered r = render(c.side);
        stop();
        if (!c.heard) {
            // Pass-through stays under 1e-3, while a followed note has to move the output by more
            // than 0.05.
            EXPECT_LT(change(r), 1e-3);
            EXPECT_TRUE(r.sent.empty());
            continue;
        }
        EXPECT_GT(change(r), 0.05);
        // The sidechain's note, not the main input's.
        ASSERT_FALSE(r.sent.empty());
        EXPECT_EQ(r.sent[0].type, event_note_on);
        // MIDI note 40 is E2, the sidechain tone's note. The main input's A1 would be 33.
        EXPECT_EQ(r.sent[0].noteOn.pitch, 40);
    }
}

// MIDI notes in, the followed note out one latency later: note-on and
// note-off on event bus 0 at their frames, key, channel 0, velocity 1, and
// each note-off with its note-on's id.
TEST_F(Vst3Sidechain, SendsTheFollowedNoteOnTheEventOutput) {
    // Note-on fields are channel, pitch, tuning, velocity, length and noteId (-1, none). Note-off
    // fields are channel, pitch, velocity, noteId and tuning.
    auto note = [](uint16_t type, int32_t at, int16_t key) {
        Event e{};
        e.sampleOffset = at;
        e.type = type;
        if (type == event_note_on) e.noteOn = {0, key, 0.0f, 1.0f, 0, -1};
        else e.noteOff = {0, key, 0.0f, -1, 0.0f};
        return e;
    };
    // Two notes that do not overlap. 12001 falls in the middle of a block (23 × 512 + 225).
    const std::vector<Event> played = {note(event_note_on, 1000, 28), note(event_note_off, 9000, 28),
                                       note(event_note_on, 12001, 33), note(event_note_off, 30000, 33)};
    struct Expected {
        uint16_t type;
        int32_t at;
        int16_t key;
    };
    // Each played event should come back delayed by the latency, for example 1000 + 3224 = 4224.
    const Expected k_sent[] = {{event_note_on, 1000 + k_latency, 28},
                               {event_note_off, 9000 + k_latency, 28},
                               {event_note_on, 12001 + k_latency, 33},
                               {event_note_off, 30000 + k_latency, 33}};
    ASSERT_EQ(controller->setParamNormalized(k_source, 0.5), result_ok);  // MIDI
    // The sidechain is inactive and left out, so only the MIDI input drives detection.
    start(false);
    const Rendered r = render(Side::left_out, true, played);
    stop();
    ASSERT_EQ(r.sent.size(), std::size(k_sent));
    for (std::size_t i = 0; i < r.sent.size(); ++i) {
        const Event& e = r.sent[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(e.busIndex, 0);
        EXPECT_EQ(e.type, k_sent[i].type);
        EXPECT_EQ(e.sampleOffset, k_sent[i].at);
        if (e.type == event_note_on) {
            EXPECT_EQ(e.noteOn.pitch, k_sent[i].key);
            EXPECT_EQ(e.noteOn.channel, 0);
            EXPECT_EQ(e.noteOn.velocity, 1.0f);
            EXPECT_GE(e.noteOn.noteId, 0);
        } else {
            EXPECT_EQ(e.noteOff.pitch, k_sent[i].key);
            EXPECT_EQ(e.noteOff.channel, 0);
            // Sent events alternate on and off, so each note-off is checked against the note-on
            // just before it.
            EXPECT_EQ(e.noteOff.noteId, r.sent[i - 1].noteOn.noteId);
        }
    }
    EXPECT_NE(r.sent[0].noteOn.noteId, r.sent[2].noteOn.noteId);

    // No output list, or the bus left inactive: nothing sent, the audio the same.
    for (bool list : {false, true}) {
        start(false, !list);
        const Rendered quiet = render(Side::left_out, list, played);
        stop();
        EXPECT_TRUE(quiet.sent.empty());
        EXPECT_EQ(quiet.output, r.output);
    }
}

// A host that never calls activateBus for the note output gets the notes: the
// bus is active by default.
TEST_F(Vst3Sidechain, ANoteOutputNeverActivatedByTheHostSends) {
    Event on{};
    on.sampleOffset = 1000;
    on.type = event_note_on;
    on.noteOn = {0, 28, 0.0f, 1.0f, 0, -1};
    ASSERT_EQ(controller->setParamNormalized(k_source, 0.5), result_ok);  // MIDI
    // std::nullopt makes start skip activateBus for the note output entirely.
    start(false, std::nullopt);
    const Rendered r = render(Side::left_out, true, {on});
    stop();
    ASSERT_EQ(r.sent.size(), 1u);
    EXPECT_EQ(r.sent[0].type, event_note_on);
    // 1000 + 3224 = 4224.
    EXPECT_EQ(r.sent[0].sampleOffset, 1000 + static_cast<int32_t>(k_latency));
}

}  // namespace
