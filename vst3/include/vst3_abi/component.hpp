#pragma once
// IComponent: the processing class as the host sees it before processing: its controller's
// class, its buses of audio and events, their activation, the component's activation and state.
#include "funknown.hpp"
#include "stream.hpp"

namespace vst3_abi {

using MediaType = int32_t;     // media_types
using BusDirection = int32_t;  // bus_directions
using BusType = int32_t;       // bus_types
using IoMode = int32_t;        // io_modes

enum media_types : MediaType {
    media_audio = 0,
    media_event = 1,
};

enum bus_directions : BusDirection {
    bus_input = 0,
    bus_output = 1,
};

// Main buses come before auxiliary (side-chain) ones.
enum bus_types : BusType {
    bus_main = 0,
    bus_aux = 1,
};

// BusInfo::flags
enum bus_flags : uint32_t {
    bus_default_active = 1u << 0,      // the host should activate the bus when it creates the component
    bus_is_control_voltage = 1u << 1,  // an audio bus carrying control signals, not sound
};

// IComponent::setIoMode. The first two concern instruments only.
enum io_modes : IoMode {
    io_simple = 0,
    io_advanced = 1,
    io_offline_processing = 2,
};

// For an event bus, channelCount is the number of MIDI channels it takes.
struct BusInfo {
    MediaType mediaType;
    BusDirection direction;
    int32_t channelCount;
    String128 name;
    BusType busType;
    uint32_t flags;  // bus_flags
};

// Relates an input (event channel) to an output bus; channel -1 means every channel.
struct RoutingInfo {
    MediaType mediaType;
    int32_t busIndex;
    int32_t channel;
};

// Called on the host's main thread. getControllerClassId and setIoMode may come before
// initialize; the bus calls after it. Buses are inactive until activateBus.
class IComponent : public IPluginBase {
public:
    // The class id of the controller the host creates for this component.
    virtual tresult VST3_ABI_CALL getControllerClassId(TUID class_id) = 0;
    virtual tresult VST3_ABI_CALL setIoMode(IoMode mode) = 0;
    virtual int32_t VST3_ABI_CALL getBusCount(MediaType type, BusDirection dir) = 0;
    virtual tresult VST3_ABI_CALL getBusInfo(MediaType type, BusDirection dir, int32_t index, BusInfo& bus) = 0;
    virtual tresult VST3_ABI_CALL getRoutingInfo(RoutingInfo& in_info, RoutingInfo& out_info) = 0;
    virtual tresult VST3_ABI_CALL activateBus(MediaType type, BusDirection dir, int32_t index, TBool state) = 0;
    virtual tresult VST3_ABI_CALL setActive(TBool state) = 0;
    virtual tresult VST3_ABI_CALL setState(IBStream* state) = 0;
    virtual tresult VST3_ABI_CALL getState(IBStream* state) = 0;

    static constexpr Uid iid = make_uid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
};

}  // namespace vst3_abi
