#pragma once
// IAudioProcessor: bus arrangements, latency and tail, processing setup and the process call
// with its data; IProcessContextRequirements, which context fields a processor needs.
#include "component.hpp"
#include "events.hpp"
#include "parameter_changes.hpp"
#include "process_context.hpp"

namespace vst3_abi {

using Sample32 = float;
using Sample64 = double;
using SampleRate = double;
using SpeakerArrangement = uint64_t;  // one bit per speaker
using Speaker = uint64_t;

inline constexpr Speaker k_speaker_l = 1ull << 0;
inline constexpr Speaker k_speaker_r = 1ull << 1;
inline constexpr Speaker k_speaker_m = 1ull << 19;

inline constexpr SpeakerArrangement k_arrangement_empty = 0;
inline constexpr SpeakerArrangement k_arrangement_mono = k_speaker_m;
inline constexpr SpeakerArrangement k_arrangement_stereo = k_speaker_l | k_speaker_r;

// ProcessSetup::symbolicSampleSize and ProcessData::symbolicSampleSize
enum symbolic_sample_sizes : int32_t {
    sample_32 = 0,
    sample_64 = 1,
};

// ProcessSetup::processMode and ProcessData::processMode. Prefetch runs at an uneven pace but
// asks realtime quality; offline may run faster or slower than real time.
enum process_modes : int32_t {
    process_realtime = 0,
    process_prefetch = 1,
    process_offline = 2,
};

// IAudioProcessor::getTailSamples
inline constexpr uint32_t k_no_tail = 0;
inline constexpr uint32_t k_infinite_tail = UINT32_MAX;

struct ProcessSetup {
    int32_t processMode;         // process_modes
    int32_t symbolicSampleSize;  // symbolic_sample_sizes
    int32_t maxSamplesPerBlock;
    SampleRate sampleRate;
};

// The channels of one audio bus. numChannels matches the bus's arrangement (0 when the host only
// flushes parameters); the buffers of an inactive bus may be null. Bit n of silenceFlags set
// means channel n is all zeros.
struct AudioBusBuffers {
    int32_t numChannels;
    uint64_t silenceFlags;
    union {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

// One block. The host supplies one AudioBusBuffers per audio bus of the component, active or not.
// The event lists and the context may be null.
struct ProcessData {
    int32_t processMode;         // process_modes
    int32_t symbolicSampleSize;  // symbolic_sample_sizes
    int32_t numSamples;
    int32_t numInputs;   // audio input buses
    int32_t numOutputs;  // audio output buses
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

// Queried from the component. process and setProcessing come on the host's audio thread
// (setProcessing possibly on its main thread), the others on its main thread.
class IAudioProcessor : public FUnknown {
public:
    // result_true when the plug-in takes these arrangements; else result_false, with its buses
    // changed to the nearest arrangements it supports or left as they were.
    virtual tresult VST3_ABI_CALL setBusArrangements(SpeakerArrangement* inputs, int32_t num_ins,
                                                     SpeakerArrangement* outputs, int32_t num_outs) = 0;
    virtual tresult VST3_ABI_CALL getBusArrangement(BusDirection dir, int32_t index, SpeakerArrangement& arr) = 0;
    virtual tresult VST3_ABI_CALL canProcessSampleSize(int32_t symbolic_sample_size) = 0;
    virtual uint32_t VST3_ABI_CALL getLatencySamples() = 0;
    // Before setActive(true).
    virtual tresult VST3_ABI_CALL setupProcessing(ProcessSetup& setup) = 0;
    // Around the process calls while active; no allocation.
    virtual tresult VST3_ABI_CALL setProcessing(TBool state) = 0;
    virtual tresult VST3_ABI_CALL process(ProcessData& data) = 0;
    // k_no_tail, a count of samples, or k_infinite_tail.
    virtual uint32_t VST3_ABI_CALL getTailSamples() = 0;

    static constexpr Uid iid = make_uid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
};

// IProcessContextRequirements::getProcessContextRequirements: the context fields the processor
// needs; beside each, the state bit it asks for.
enum process_context_needs : uint32_t {
    need_system_time = 1u << 0,             // context_system_time_valid
    need_continous_time_samples = 1u << 1,  // context_cont_time_valid
    need_project_time_music = 1u << 2,      // context_project_time_music_valid
    need_bar_position_music = 1u << 3,      // context_bar_position_valid
    need_cycle_music = 1u << 4,             // context_cycle_valid
    need_samples_to_next_clock = 1u << 5,   // context_clock_valid
    need_tempo = 1u << 6,                   // context_tempo_valid
    need_time_signature = 1u << 7,          // context_time_sig_valid
    need_chord = 1u << 8,                   // context_chord_valid
    need_frame_rate = 1u << 9,              // context_smpte_valid
    need_transport_state = 1u << 10,        // context_playing, context_cycle_active, context_recording
};

// Queried from the processor once, between initialize and activation. Without it a host may
// pass no context at all.
class IProcessContextRequirements : public FUnknown {
public:
    virtual uint32_t VST3_ABI_CALL getProcessContextRequirements() = 0;

    static constexpr Uid iid = make_uid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
};

}  // namespace vst3_abi
