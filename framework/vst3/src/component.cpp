#include "component.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "framework/denormal_guard.hpp"
#include "note_event_list.hpp"
#include "vst3_abi/text.hpp"

namespace framework::vst3 {
namespace {

using namespace vst3_abi;

// Channels of the main buffer handed to the plug-in; further ones are left as copied.
constexpr std::size_t k_max_channels = 32;
// The note input takes every MIDI channel; the note output sends on channel 0.
constexpr int32_t k_note_input_channels = 16;
constexpr int32_t k_note_output_channels = 1;

SpeakerArrangement arrangement_of(uint32_t channels) {
    return channels == 1 ? k_arrangement_mono : channels == 2 ? k_arrangement_stereo : k_arrangement_empty;
}

// A main output the plug-in can write: at least one channel, none of them missing.
bool usable_output(const ProcessData& data) {
    if (data.numOutputs < 1 || data.outputs == nullptr) return false;
    const AudioBusBuffers& out = data.outputs[0];
    if (out.numChannels < 1 || out.channelBuffers32 == nullptr) return false;
    return std::all_of(out.channelBuffers32, out.channelBuffers32 + out.numChannels,
                       [](float* c) { return c != nullptr; });
}

void copy_input_to_output(const ProcessData& data) {
    const AudioBusBuffers& out = data.outputs[0];
    const AudioBusBuffers* in = data.numInputs > 0 && data.inputs != nullptr ? &data.inputs[0] : nullptr;
    const std::size_t bytes = static_cast<std::size_t>(data.numSamples) * sizeof(float);
    for (int32_t c = 0; c < out.numChannels; ++c) {
        float* target = out.channelBuffers32[c];
        const float* source =
            in != nullptr && in->channelBuffers32 != nullptr && c < in->numChannels ? in->channelBuffers32[c] : nullptr;
        if (source == nullptr) {
            std::memset(target, 0, bytes);
        } else if (source != target) {
            std::memmove(target, source, bytes);
        }
    }
}

// The sidechain bus's channels: none unless the bus is active and the host
// passes it with at least one channel, none of them missing.
std::size_t sidechain_channels(const ProcessData& data, bool active,
                               std::array<const float*, k_max_channels>& channels) {
    if (!active || data.numInputs < 2 || data.inputs == nullptr) return 0;
    const AudioBusBuffers& side = data.inputs[1];
    if (side.numChannels < 1 || side.channelBuffers32 == nullptr) return 0;
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(side.numChannels), k_max_channels);
    if (std::any_of(side.channelBuffers32, side.channelBuffers32 + count, [](float* c) { return c == nullptr; }))
        return 0;
    std::copy_n(side.channelBuffers32, count, channels.begin());
    return count;
}

template <class Interface>
Interface* query(FUnknown* object) {
    void* found = nullptr;
    if (object == nullptr || object->queryInterface(Interface::iid.bytes, &found) != result_ok) return nullptr;
    return static_cast<Interface*>(found);
}

template <class Interface>
void drop(Interface*& object) {
    if (object != nullptr) object->release();
    object = nullptr;
}

}  // namespace

Component::Component(const Definition& definition)
    : definition_(definition),
      sidechain_channels_(definition.plugin.layouts[0].channels),
      setter_([this] { hand_over_edits(); }),
      plugin_object_(definition.plugin.create(Services{setter_, *this})) {}

Component::~Component() {
    drop(handler2_);
    drop(handler_);
}

// ---- FUnknown

tresult Component::queryInterface(const TUID iid, void** obj) {
    if (obj == nullptr) return result_invalid_argument;
    const Uid wanted = uid_from_bytes(iid);
    void* found = nullptr;
    if (wanted == FUnknown::iid || wanted == IPluginBase::iid || wanted == IComponent::iid) {
        found = static_cast<IComponent*>(this);
    } else if (wanted == IAudioProcessor::iid) {
        found = static_cast<IAudioProcessor*>(this);
    } else if (wanted == IEditController::iid) {
        found = static_cast<IEditController*>(this);
    } else if (wanted == IProcessContextRequirements::iid) {
        found = static_cast<IProcessContextRequirements*>(this);
    }
    *obj = found;
    if (found == nullptr) return result_no_interface;
    addRef();
    return result_ok;
}

uint32_t Component::addRef() { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32_t Component::release() {
    const uint32_t left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

// ---- IPluginBase

tresult Component::initialize(FUnknown*) { return result_ok; }

tresult Component::terminate() {
    drop(handler2_);
    drop(handler_);
    return result_ok;
}

// ---- IComponent

// The component is its own controller: hosts find IEditController on it.
tresult Component::getControllerClassId(TUID) { return result_not_implemented; }

tresult Component::setIoMode(IoMode) { return result_ok; }

// Audio: the main input, then the sidechain; the main output. Events: the note input; the note output.
int32_t Component::getBusCount(MediaType type, BusDirection dir) {
    const bool input = dir == bus_input;
    if (!input && dir != bus_output) return 0;
    if (type == media_audio) return input && has_sidechain() ? 2 : 1;
    if (type == media_event) return (input ? definition_.plugin.note_input_name != nullptr : has_note_output()) ? 1 : 0;
    return 0;
}

// The main buses and the note buses are main buses, active by default; the
// sidechain is an auxiliary bus the host activates when it routes a signal there.
tresult Component::getBusInfo(MediaType type, BusDirection dir, int32_t index, BusInfo& bus) {
    if (index < 0 || index >= getBusCount(type, dir)) return result_invalid_argument;
    bus = BusInfo{};
    bus.mediaType = type;
    bus.direction = dir;
    bus.busType = bus_main;
    bus.flags = bus_default_active;
    const auto& d = definition_.plugin;
    const char* name = nullptr;
    if (type == media_audio && index == 1) {
        bus.busType = bus_aux;
        bus.flags = 0;
        bus.channelCount = static_cast<int32_t>(sidechain_channels_);
        name = d.sidechain_name;
    } else if (type == media_audio) {
        bus.channelCount = static_cast<int32_t>(layout().channels);
        name = dir == bus_input ? d.input_port_name : d.output_port_name;
    } else {
        bus.channelCount = dir == bus_input ? k_note_input_channels : k_note_output_channels;
        name = dir == bus_input ? d.note_input_name : d.note_output_name;
    }
    copy_utf16(name, bus.name, std::size(bus.name));
    return result_ok;
}

tresult Component::getRoutingInfo(RoutingInfo&, RoutingInfo&) { return result_not_implemented; }

// The sidechain's and the note output's states take effect at the next
// setActive(true); the main buses and the note input always work.
tresult Component::activateBus(MediaType type, BusDirection dir, int32_t index, TBool state) {
    if (index < 0 || index >= getBusCount(type, dir)) return result_invalid_argument;
    if (type == media_audio && dir == bus_input && index == 1) sidechain_bus_active_ = state != 0;
    if (type == media_event && dir == bus_output) note_output_bus_active_ = state != 0;
    return result_ok;
}

tresult Component::setActive(TBool state) {
    if (state == 0) {
        active_ = false;
        hand_over_.collect();
        return result_ok;
    }
    process_sidechain_ = sidechain_bus_active_;
    process_note_output_ = note_output_bus_active_;
    return guarded([&] {
        InitContext context;
        const bool initialized = initialize_plugin(context, false);
        // The host reads the latency after activating; a restart request is for changes while active.
        if (const auto reported = context.latency()) latency_ = *reported;
        active_ = initialized;
        return initialized ? result_ok : result_false;
    });
}

bool Component::initialize_plugin(InitContext& context, bool reset) {
    hand_over_.collect();
    std::unique_ptr<Activation> activation = plugin_object_->initialize(layout(), buffer_, context);
    if (!activation) return false;
    if (reset) {
        DenormalGuard denormals;
        activation->reset();
    }
    hand_over_.publish(std::move(activation), reset);
    return true;
}

void Component::report_latency(const InitContext& context) {
    const auto reported = context.latency();
    if (!reported || *reported == latency_.exchange(*reported)) return;
    if (handler_ != nullptr) handler_->restartComponent(restart_latency_changed);
}

// ---- IAudioProcessor

// A layout's arrangement on the main buses; on the sidechain the same, or mono
// (a host that leaves the sidechain out keeps it as wide as the layout).
tresult Component::setBusArrangements(SpeakerArrangement* inputs, int32_t num_ins, SpeakerArrangement* outputs,
                                      int32_t num_outs) {
    if (active_ || num_ins < 1 || num_ins > getBusCount(media_audio, bus_input) || num_outs != 1 || inputs == nullptr ||
        outputs == nullptr || inputs[0] != outputs[0])
        return result_false;
    const auto layouts = definition_.plugin.layouts;
    const auto found = std::find_if(layouts.begin(), layouts.end(),
                                    [&](const AudioLayout& l) { return arrangement_of(l.channels) == inputs[0]; });
    if (found == layouts.end()) return result_false;
    uint32_t side = found->channels;
    if (num_ins == 2 && inputs[1] != inputs[0]) {
        if (inputs[1] != k_arrangement_mono) return result_false;
        side = 1;
    }
    layout_index_ = static_cast<std::size_t>(found - layouts.begin());
    sidechain_channels_ = side;
    return result_true;
}

tresult Component::getBusArrangement(BusDirection dir, int32_t index, SpeakerArrangement& arr) {
    if (index < 0 || index >= getBusCount(media_audio, dir)) return result_invalid_argument;
    arr = arrangement_of(index == 1 ? sidechain_channels_ : layout().channels);
    return result_ok;
}

tresult Component::canProcessSampleSize(int32_t symbolic_sample_size) {
    return symbolic_sample_size == sample_32 ? result_true : result_false;
}

uint32_t Component::getLatencySamples() { return latency_; }

tresult Component::setupProcessing(ProcessSetup& setup) {
    if (active_) return result_false;
    if (setup.symbolicSampleSize != sample_32) return result_false;
    const BufferConfig buffer{static_cast<float>(setup.sampleRate), 1,
                              static_cast<uint32_t>(std::max(setup.maxSamplesPerBlock, 1))};
    // A setup the plug-in cannot activate with (a sample rate out of its range)
    // is refused here, where VST 3 expects it, by building a trial activation.
    return guarded([&] {
        InitContext context;
        if (!plugin_object_->initialize(layout(), buffer, context)) return result_false;
        buffer_ = buffer;
        if (const auto reported = context.latency()) latency_ = *reported;
        return result_ok;
    });
}

tresult Component::setProcessing(TBool state) {
    if (state != 0) reset_pending_ = true;
    return result_ok;
}

uint32_t Component::getTailSamples() { return ran_engine_ ? k_infinite_tail : k_no_tail; }

void Component::adopt_activation() {
    hand_over_.adopt([this](std::unique_ptr<Activation> activation, bool was_reset) {
        return plugin_object_->commit(std::move(activation), was_reset);
    });
}

// The CLAP build applies a piece's parameter events before the piece, and VST 3
// has no transport events to split a block at: every point of the block is
// applied, in order, before it, so the last one of each parameter holds.
void Component::apply_param_changes(IParameterChanges* changes) {
    const int32_t count = changes != nullptr ? changes->getParameterCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        IParamValueQueue* queue = changes->getParameterData(i);
        Param* param = queue != nullptr ? find_param(queue->getParameterId()) : nullptr;
        if (param == nullptr) continue;
        const int32_t points = queue->getPointCount();
        for (int32_t p = 0; p < points; ++p) {
            int32_t offset = 0;
            ParamValue value = 0.0;
            if (queue->getPoint(p, offset, value) == result_ok) param->set_normalized(value);
        }
    }
}

tresult Component::process(ProcessData& data) {
    if (data.symbolicSampleSize != sample_32 || data.numSamples < 0) return result_invalid_argument;
    const bool has_output = usable_output(data);
    if (data.numSamples > 0 && !has_output) return result_invalid_argument;

    adopt_activation();
    DenormalGuard denormals;
    if (reset_pending_.exchange(false)) plugin_object_->reset();
    if (has_output) {
        copy_input_to_output(data);
        data.outputs[0].silenceFlags = 0;
    }
    apply_param_changes(data.inputParameterChanges);

    std::array<float*, k_max_channels> channels{};
    std::size_t channel_count = 0;
    if (has_output) {
        const AudioBusBuffers& out = data.outputs[0];
        channel_count = std::min<std::size_t>(static_cast<std::size_t>(out.numChannels), k_max_channels);
        std::copy_n(out.channelBuffers32, channel_count, channels.begin());
    }
    std::array<const float*, k_max_channels> sidechain{};
    const std::size_t sidechain_count = sidechain_channels(data, process_sidechain_, sidechain);
    AudioBlock block{std::span<float* const>(channels.data(), channel_count), static_cast<uint32_t>(data.numSamples),
                     std::span<const float* const>(sidechain.data(), sidechain_count)};
    NoteEventList notes(data.inputEvents);
    IEventList* const sent_list = process_note_output_ ? data.outputEvents : nullptr;
    std::optional<NoteEventOutput> sent;
    if (sent_list != nullptr) sent.emplace(*sent_list, sent_note_ids_);
    NoteEvents events(notes.clap(), 0, notes.clap()->size(notes.clap()), 0, sent ? sent->clap() : nullptr);
    ran_engine_ = plugin_object_->process(block, events) == clap_abi::process_continue;
    return result_ok;
}

// ---- the editor, and what it may ask of the host

bool Component::request_resize(Size physical) { return view_ != nullptr && view_->request_resize(physical); }
bool Component::register_timer(uint32_t period_ms, clap_id& timer_id) {
    return view_ != nullptr && view_->register_timer(period_ms, timer_id);
}
bool Component::unregister_timer(clap_id timer_id) { return view_ != nullptr && view_->unregister_timer(timer_id); }
bool Component::register_fd(int fd) { return view_ != nullptr && view_->register_fd(fd); }
bool Component::unregister_fd(int fd) { return view_ != nullptr && view_->unregister_fd(fd); }

void Component::mark_dirty() {
    if (handler2_ != nullptr) handler2_->setDirty(1);
}

// One view at a time: the editor has one window.
IPlugView* Component::createView(FIDString name) {
    Editor* editor = plugin_object_->editor();
    if (editor == nullptr || view_ != nullptr || name == nullptr || std::strcmp(name, k_view_type_editor) != 0)
        return nullptr;
    try {
        view_ = new PlugView(*static_cast<IComponent*>(this), *editor, view_closed);
    } catch (...) {
        return nullptr;
    }
    return view_;
}

void Component::view_closed(FUnknown& owner, PlugView* view) {
    auto& self = static_cast<Component&>(static_cast<IComponent&>(owner));
    if (self.view_ == view) self.view_ = nullptr;
}

tresult Component::setComponentHandler(IComponentHandler* handler) {
    if (handler == handler_) return result_ok;
    drop(handler2_);
    drop(handler_);
    if (handler != nullptr) {
        handler->addRef();
        handler_ = handler;
        handler2_ = query<IComponentHandler2>(handler);
    }
    return result_ok;
}

}  // namespace framework::vst3
