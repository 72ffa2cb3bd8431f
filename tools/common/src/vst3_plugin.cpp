/*
 * Wraps one VST 3 component as a CLAP plugin. The component must also answer as the audio
 * processor and the edit controller, otherwise create_plugin discards it. Each static function in
 * clap_ and in the extension tables recovers the Plugin from plugin_data and forwards to the
 * component, the processor, the controller or the EditorBridge. Each process call translates CLAP
 * parameter, note and MIDI events into the ParameterChanges and EventList of the block, runs the
 * processor, and passes the plug-in's note output and any pending editor edits back out. Stepped
 * parameters are shown to CLAP as integers 0..steps, and VST 3 normalized values are scaled to and
 * from that range.
 */
#include "vst3_plugin.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "vorel/tools/memory_streams.hpp"
#include "vst3_abi/text.hpp"
#include "vst3_editor.hpp"
#include "vst3_host_objects.hpp"

namespace tools::vst3 {
namespace {

using namespace vst3_abi;

constexpr uint8_t k_midi_note_off = 0x80;
constexpr uint8_t k_midi_note_on = 0x90;
constexpr uint8_t k_midi_control_change = 0xB0;
// Controller numbers compared against the second MIDI byte of a control change.
constexpr uint8_t k_midi_all_sound_off = 120;
constexpr uint8_t k_midi_all_notes_off = 123;

// One audio-ports configuration offered to the host: the same arrangement and channel count on the
// main input and on the output.
struct Layout {
    clap_id id;
    const char* name;
    SpeakerArrangement arrangement;
    uint32_t channels;
    const char* port_type;
};

// The ids here are the configuration ids that configs_get reports and that configs_select looks
// up.
constexpr Layout k_layouts[] = {
    {0, "Stereo", k_arrangement_stereo, 2, clap_abi::k_port_stereo},
    {1, "Mono", k_arrangement_mono, 1, clap_abi::k_port_mono},
};

// Follows the VST 3 convention that a successful queryInterface hands out a reference; the
// destructor releases the processor and controller obtained this way.
template <class Interface>
Interface* query(FUnknown* object) {
    void* found = nullptr;
    if (object == nullptr || object->queryInterface(Interface::iid.bytes, &found) != result_ok) return nullptr;
    return static_cast<Interface*>(found);
}

struct ParamInfo {
    ParamID id;
    // A step count greater than 0 makes CLAP see integer values 0..steps.
    int32_t steps;  // 0: continuous
};

// The time becomes the sample offset within the block. Any type other than note-on fills the
// note-off member.
Event note_event(uint16_t type, uint32_t time, int16_t channel, int16_t key, float velocity, int32_t note_id) {
    Event event{};
    event.sampleOffset = static_cast<int32_t>(time);
    event.type = type;
    if (type == event_note_on) {
        event.noteOn = NoteOnEvent{channel, key, 0.0f, velocity, 0, note_id};
    } else {
        event.noteOff = NoteOffEvent{channel, key, velocity, note_id, 0.0f};
    }
    return event;
}

class Plugin {
public:
    // The processor and controller are queried from the component itself, so only a plug-in whose
    // controller lives in its component is usable.
    Plugin(const clap_plugin_descriptor_t& descriptor, const clap_host_t& host, IComponent* component)
        : host_(host), context_(host), component_(component) {
        clap_ = clap_plugin_t{&descriptor, this, init,  destroy,       activate,      deactivate,
                              start,       stop, reset, process_block, get_extension, on_main_thread};
        processor_ = query<IAudioProcessor>(component_);
        controller_ = query<IEditController>(component_);
    }

    // The editor goes first because it holds the controller. terminate pairs only with a
    // successful initialize, and the component's own reference is released last.
    ~Plugin() {
        editor_.reset();
        if (initialized_) component_->terminate();
        if (controller_ != nullptr) controller_->release();
        if (processor_ != nullptr) processor_->release();
        component_->release();
    }

    const clap_plugin_t* clap() const { return &clap_; }
    bool usable() const { return processor_ != nullptr && controller_ != nullptr; }

private:
    // Every CLAP entry point reaches its Plugin through plugin_data, set to this in the
    // constructor.
    static Plugin& of(const clap_plugin_t* plugin) { return *static_cast<Plugin*>(plugin->plugin_data); }

    // ---- lifecycle

    static bool init(const clap_plugin_t* plugin) {
        Plugin& self = of(plugin);
        // The context serves as host application here and as component handler below. A failed
        // initialize leaves initialized_ false, so the destructor skips terminate.
        if (self.component_->initialize(static_cast<IHostApplication*>(&self.context_)) != result_ok) return false;
        self.initialized_ = true;
        self.controller_->setComponentHandler(&self.context_);
        const int32_t count = self.controller_->getParameterCount();
        for (int32_t i = 0; i < count; ++i) {
            ParameterInfo info{};
            // A parameter whose info cannot be read is left out of params_, so CLAP events for its
            // id are ignored later.
            if (self.controller_->getParameterInfo(i, info) == result_ok)
                self.params_.push_back({info.id, info.stepCount});
        }
        // Built here rather than in the constructor because the parameter count is known only
        // after initialize. It holds one queue per listed parameter.
        self.changes_ = std::make_unique<ParameterChanges>(self.params_.size());
        self.editor_ = std::make_unique<EditorBridge>(self.host_, *self.controller_);
        // At most two audio inputs, the main input and a sidechain, are used. For example, a
        // component with 3 input buses gets 2, and a negative count gets 0.
        self.input_buses_ =
            static_cast<uint32_t>(std::clamp(self.component_->getBusCount(media_audio, bus_input), 0, 2));
        // Every bus of both media types in both directions is switched on.
        for (BusDirection dir : {bus_input, bus_output}) {
            for (MediaType type : {media_audio, media_event}) {
                for (int32_t i = 0; i < self.component_->getBusCount(type, dir); ++i)
                    self.component_->activateBus(type, dir, i, 1);
            }
        }
        return true;
    }

    static void destroy(const clap_plugin_t* plugin) { delete &of(plugin); }

    static bool activate(const clap_plugin_t* plugin, double sample_rate, uint32_t, uint32_t max_frames) {
        Plugin& self = of(plugin);
        // The processor is set up for real-time 32-bit processing with the host's largest block,
        // and only then activated.
        ProcessSetup setup{process_realtime, sample_32, static_cast<int32_t>(max_frames), sample_rate};
        if (self.processor_->setupProcessing(setup) != result_ok) return false;
        return self.component_->setActive(1) == result_ok;
    }

    static void deactivate(const clap_plugin_t* plugin) { of(plugin).component_->setActive(0); }
    static bool start(const clap_plugin_t* plugin) { return of(plugin).processor_->setProcessing(1) == result_ok; }
    static void stop(const clap_plugin_t* plugin) { of(plugin).processor_->setProcessing(0); }
    // Turning processing off and on again serves as the reset.
    static void reset(const clap_plugin_t* plugin) {
        of(plugin).processor_->setProcessing(0);
        of(plugin).processor_->setProcessing(1);
    }
    static void on_main_thread(const clap_plugin_t*) {}

    // ---- process

    const ParamInfo* find_param(clap_id id) const {
        const auto found =
            std::find_if(params_.begin(), params_.end(), [id](const ParamInfo& p) { return p.id == id; });
        return found != params_.end() ? &*found : nullptr;
    }

    double to_normalized(const ParamInfo& param, double value) const {
        // Example: with 4 steps, the CLAP value 3 becomes 0.75. Continuous parameters pass through
        // unchanged.
        return param.steps > 0 ? value / param.steps : value;
    }

    void translate(const clap_event_header_t& header) {
        // Only core-space events are translated; everything else is ignored.
        if (header.space_id != clap_abi::k_core_event_space) return;
        switch (header.type) {
            case clap_abi::event_param_value: {
                clap_event_param_value_t event{};
                // At most the event's own size is copied, so a shorter event leaves the remaining
                // fields zeroed. Points for ids not in params_ are dropped.
                std::memcpy(&event, &header, std::min<std::size_t>(header.size, sizeof(event)));
                if (const ParamInfo* param = find_param(event.param_id))
                    changes_->add(param->id, static_cast<int32_t>(header.time), to_normalized(*param, event.value));
                return;
            }
            case clap_abi::event_note_on:
            case clap_abi::event_note_off:
            case clap_abi::event_note_choke: {
                clap_event_note_t note{};
                std::memcpy(&note, &header, std::min<std::size_t>(header.size, sizeof(note)));
                // Choke has no VST 3 event of its own and becomes a note-off.
                const uint16_t type = header.type == clap_abi::event_note_on ? event_note_on : event_note_off;
                Event event = note_event(type, header.time, note.channel, note.key, static_cast<float>(note.velocity),
                                         note.note_id);
                events_.addEvent(event);
                return;
            }
            case clap_abi::event_midi: {
                clap_event_midi_t midi{};
                std::memcpy(&midi, &header, std::min<std::size_t>(header.size, sizeof(midi)));
                // The status is the high nibble and the channel the low nibble. Velocity is scaled
                // into 0..1, so 64 gives about 0.504.
                const uint8_t status = midi.data[0] & 0xF0;
                const auto channel = static_cast<int16_t>(midi.data[0] & 0x0F);
                const auto key = static_cast<int16_t>(midi.data[1] & 0x7F);
                const float velocity = static_cast<float>(midi.data[2] & 0x7F) / 127.0f;
                Event event{};
                if (status == k_midi_note_on || status == k_midi_note_off) {
                    event = note_event(status == k_midi_note_on ? event_note_on : event_note_off, header.time, channel,
                                       key, velocity, -1);
                } else if (status == k_midi_control_change &&
                           (key == k_midi_all_notes_off || key == k_midi_all_sound_off)) {
                    // All-notes-off and all-sound-off become one note-off with key -1 and no note
                    // id.
                    event = note_event(event_note_off, header.time, channel, -1, 0.0f, -1);
                } else {
                    // Any other MIDI message is dropped.
                    return;
                }
                events_.addEvent(event);
                return;
            }
            default: return;
        }
    }

    static clap_process_status process_block(const clap_plugin_t* plugin, const clap_process_t* process) {
        Plugin& self = of(plugin);
        if (process == nullptr) return clap_abi::process_error;
        // Both input lists are refilled from scratch each block; clearing them keeps their
        // reserved storage.
        self.changes_->clear();
        self.events_.clear();
        const clap_input_events_t* in = process->in_events;
        const uint32_t count = in != nullptr ? in->size(in) : 0;
        for (uint32_t i = 0; i < count; ++i) {
            if (const clap_event_header_t* header = in->get(in, i)) self.translate(*header);
        }
        // The main input and the sidechain, as far as the CLAP host passes them.
        std::array<AudioBusBuffers, 2> inputs{};
        const uint32_t input_count =
            process->audio_inputs != nullptr ? std::min<uint32_t>(process->audio_inputs_count, self.input_buses_) : 0;
        for (uint32_t i = 0; i < input_count; ++i) {
            inputs[i].numChannels = static_cast<int32_t>(process->audio_inputs[i].channel_count);
            inputs[i].channelBuffers32 = process->audio_inputs[i].data32;
        }
        AudioBusBuffers outputs{};
        // Only the host's first output port is passed on; the output count below is 1 whenever the
        // host reports any output.
        if (process->audio_outputs_count > 0 && process->audio_outputs != nullptr) {
            outputs.numChannels = static_cast<int32_t>(process->audio_outputs[0].channel_count);
            outputs.channelBuffers32 = process->audio_outputs[0].data32;
        }
        ProcessData data{};
        data.processMode = process_realtime;
        data.symbolicSampleSize = sample_32;
        data.numSamples = static_cast<int32_t>(process->frames_count);
        data.numInputs = static_cast<int32_t>(input_count);
        data.numOutputs = process->audio_outputs_count > 0 ? 1 : 0;
        data.inputs = inputs.data();
        data.outputs = &outputs;
        data.inputParameterChanges = self.changes_.get();
        data.inputEvents = &self.events_;
        // Emptied before each process call so that only this block's output events are passed on.
        self.sent_.clear();
        data.outputEvents = &self.sent_;
        const tresult result = self.processor_->process(data);
        self.pass_on_sent_notes(process->out_events);
        // The audio thread never waits on the main thread: if the lock is busy, the edits stay
        // queued for the next block or for params_flush.
        std::unique_lock lock(self.context_.edits_lock, std::try_to_lock);
        if (lock.owns_lock()) self.hand_over_edits(process->out_events);
        // Any processor result other than result_ok is reported as a processing error.
        return result == result_ok ? clap_abi::process_continue : clap_abi::process_error;
    }

    // The note events the plug-in sent, as CLAP note events in their order.
    void pass_on_sent_notes(const clap_output_events_t* out) {
        // Only note-on and note-off events are turned into CLAP notes. Each keeps its sample
        // offset as the event time, and a failed try_push is not retried.
        for (int32_t i = 0; out != nullptr && i < sent_.getEventCount(); ++i) {
            Event event{};
            if (sent_.getEvent(i, event) != result_ok) continue;
            const bool on = event.type == event_note_on;
            if (!on && event.type != event_note_off) continue;
            clap_event_note_t note{{sizeof(clap_event_note_t), static_cast<uint32_t>(event.sampleOffset),
                                    clap_abi::k_core_event_space,
                                    on ? clap_abi::event_note_on : clap_abi::event_note_off, 0}};
            // The generic lambda serves both note-on and note-off, which name these fields alike.
            const auto take = [&note](const auto& sent) {
                note.note_id = sent.noteId;
                note.channel = sent.channel;
                note.key = sent.pitch;
                note.velocity = sent.velocity;
            };
            if (on) {
                take(event.noteOn);
            } else {
                take(event.noteOff);
            }
            out->try_push(out, &note.header);
        }
    }

    // ---- extensions

    static const void* get_extension(const clap_plugin_t*, const char* id) {
        // A null id finds nothing. Timer and descriptor support are offered only off Windows,
        // where the editor's run loop needs them.
        if (id == nullptr) return nullptr;
        const std::string_view name(id);
        if (name == clap_abi::k_ext_params) return &k_params;
        if (name == clap_abi::k_ext_state) return &k_state;
        if (name == clap_abi::k_ext_latency) return &k_latency;
        if (name == clap_abi::k_ext_tail) return &k_tail;
        if (name == clap_abi::k_ext_audio_ports) return &k_audio_ports;
        if (name == clap_abi::k_ext_audio_ports_config) return &k_audio_ports_config;
        if (name == clap_abi::k_ext_note_ports) return &k_note_ports;
        if (name == clap_abi::k_ext_gui) return &k_gui;
#if !defined(_WIN32)
        if (name == clap_abi::k_ext_timer_support) return &k_timer_support;
        if (name == clap_abi::k_ext_posix_fd_support) return &k_posix_fd_support;
#endif
        return nullptr;
    }

    static uint32_t params_count(const clap_plugin_t* plugin) {
        return static_cast<uint32_t>(of(plugin).params_.size());
    }

    static bool params_info(const clap_plugin_t* plugin, uint32_t index, clap_param_info_t* out) {
        Plugin& self = of(plugin);
        ParameterInfo info{};
        // The index goes straight to the controller, and a failure or a null output gives false.
        if (out == nullptr || self.controller_->getParameterInfo(static_cast<int32_t>(index), info) != result_ok)
            return false;
        *out = clap_param_info_t{};
        out->id = info.id;
        // Every parameter is reported as automatable. The minimum stays 0 from the zeroed struct.
        out->flags = clap_abi::param_is_automatable;
        if (info.stepCount > 0) out->flags |= clap_abi::param_is_stepped;
        if ((info.flags & param_is_bypass) != 0) out->flags |= clap_abi::param_is_bypass;
        if ((info.flags & param_is_list) != 0) out->flags |= clap_abi::param_is_enum;
        vst3_abi::copy_utf8(vst3_abi::utf8_of(info.title, std::size(info.title)), out->name, std::size(out->name));
        // Example: a 4-step parameter with normalized default 0.5 gets maximum 4 and default 2; a
        // continuous one keeps 0..1 and its own default.
        const double scale = info.stepCount > 0 ? info.stepCount : 1.0;
        out->max_value = scale;
        out->default_value =
            info.stepCount > 0 ? std::round(info.defaultNormalizedValue * scale) : info.defaultNormalizedValue;
        return true;
    }

    static bool params_value(const clap_plugin_t* plugin, clap_id id, double* value) {
        Plugin& self = of(plugin);
        const ParamInfo* param = self.find_param(id);
        if (param == nullptr || value == nullptr) return false;
        const double normalized = self.controller_->getParamNormalized(id);
        *value = param->steps > 0 ? std::round(normalized * param->steps) : normalized;
        return true;
    }

    static bool params_to_text(const clap_plugin_t* plugin, clap_id id, double value, char* out, uint32_t capacity) {
        Plugin& self = of(plugin);
        const ParamInfo* param = self.find_param(id);
        String128 text{};
        // The CLAP value is normalized first, because the controller formats normalized values.
        if (param == nullptr || out == nullptr ||
            self.controller_->getParamStringByValue(id, self.to_normalized(*param, value), text) != result_ok)
            return false;
        vst3_abi::copy_utf8(vst3_abi::utf8_of(text, std::size(text)), out, capacity);
        return true;
    }

    static bool params_from_text(const clap_plugin_t* plugin, clap_id id, const char* text, double* value) {
        Plugin& self = of(plugin);
        const ParamInfo* param = self.find_param(id);
        if (param == nullptr || text == nullptr || value == nullptr) return false;
        String128 wide{};
        vst3_abi::copy_utf16(text, wide, std::size(wide));
        ParamValue normalized = 0.0;
        // Text the controller cannot parse gives false; otherwise the result is scaled as in
        // params_value.
        if (self.controller_->getParamValueByString(id, wide, normalized) != result_ok) return false;
        *value = param->steps > 0 ? std::round(normalized * param->steps) : normalized;
        return true;
    }

    // Values set outside processing go to the controller, which shows them and
    // (sharing them with the component) applies them; the editor's edits go out.
    static void params_flush(const clap_plugin_t* plugin, const clap_input_events_t* in,
                             const clap_output_events_t* out) {
        // Here the lock is taken unconditionally, since this runs on the main thread and may wait
        // for the audio thread's try_lock holder.
        Plugin& self = of(plugin);
        {
            const std::lock_guard lock(self.context_.edits_lock);
            self.hand_over_edits(out);
        }
        const uint32_t count = in != nullptr ? in->size(in) : 0;
        for (uint32_t i = 0; i < count; ++i) {
            const clap_event_header_t* header = in->get(in, i);
            if (header == nullptr || header->space_id != clap_abi::k_core_event_space ||
                header->type != clap_abi::event_param_value)
                continue;
            clap_event_param_value_t event{};
            std::memcpy(&event, header, std::min<std::size_t>(header->size, sizeof(event)));
            // Incoming values go only to the controller. Unknown ids and non-value events are
            // skipped.
            if (const ParamInfo* param = self.find_param(event.param_id))
                self.controller_->setParamNormalized(param->id, self.to_normalized(*param, event.value));
        }
    }

    // With context_.edits_lock held.
    void hand_over_edits(const clap_output_events_t* out) {
        // An edit for an unknown id, or any edit when there is no output list, is dropped; the
        // queue is emptied in every case.
        for (const HostApplication::Edit& edit : context_.edits) {
            const ParamInfo* param = find_param(edit.id);
            if (out == nullptr || param == nullptr) continue;
            // The size is filled in per event type below, before the push.
            const clap_event_header_t header{0, 0, clap_abi::k_core_event_space, edit.type, 0};
            if (edit.type == clap_abi::event_param_value) {
                clap_event_param_value_t event{header, edit.id, nullptr, -1, -1, -1, -1, 0.0};
                event.header.size = sizeof(event);
                // Scaled back into CLAP's 0..steps range; example: 0.75 with 4 steps gives 3.
                event.value = param->steps > 0 ? std::round(edit.normalized * param->steps) : edit.normalized;
                out->try_push(out, &event.header);
            } else {
                clap_event_param_gesture_t event{header, edit.id};
                event.header.size = sizeof(event);
                out->try_push(out, &event.header);
            }
        }
        context_.edits.clear();
    }

    static bool state_save(const clap_plugin_t* plugin, const clap_ostream_t* stream) {
        // The state is first collected in memory, then written out in a loop that tolerates
        // partial writes; a write returning 0 or less fails the save.
        MemoryStream saved;
        if (stream == nullptr || of(plugin).component_->getState(&saved) != result_ok) return false;
        const auto& bytes = saved.bytes();
        for (std::size_t at = 0; at < bytes.size();) {
            const int64_t written = stream->write(stream, bytes.data() + at, bytes.size() - at);
            if (written <= 0) return false;
            at += static_cast<std::size_t>(written);
        }
        return true;
    }

    static bool state_load(const clap_plugin_t* plugin, const clap_istream_t* stream) {
        Plugin& self = of(plugin);
        if (stream == nullptr) return false;
        std::vector<uint8_t> bytes;
        // The stream is read in 4096-byte chunks until a read returns 0; a negative read fails the
        // load.
        uint8_t chunk[4096];
        for (;;) {
            const int64_t read = stream->read(stream, chunk, sizeof(chunk));
            if (read < 0) return false;
            if (read == 0) break;
            bytes.insert(bytes.end(), chunk, chunk + read);
        }
        MemoryStream loaded(std::move(bytes));
        if (self.component_->setState(&loaded) != result_ok) return false;
        // The controller receives the same bytes from the start after the component has accepted
        // them. The controller's own result is not checked.
        loaded.rewind();
        self.controller_->setComponentState(&loaded);
        return true;
    }

    static uint32_t latency(const clap_plugin_t* plugin) { return of(plugin).processor_->getLatencySamples(); }
    static uint32_t tail(const clap_plugin_t* plugin) { return of(plugin).processor_->getTailSamples(); }

    static uint32_t audio_ports_count(const clap_plugin_t* plugin, bool is_input) {
        // Inputs are the used buses (0 to 2), and outputs are at most 1.
        return is_input ? of(plugin).input_buses_
                        : std::min(of(plugin).component_->getBusCount(media_audio, bus_output), 1);
    }

    // The main input (id 0) and output (id 1), in place; the sidechain (id 2), not main.
    static bool audio_ports_get(const clap_plugin_t* plugin, uint32_t index, bool is_input,
                                clap_audio_port_info_t* out) {
        Plugin& self = of(plugin);
        BusInfo bus{};
        // An index past the reported count, or a bus the component cannot describe, gives false.
        if (out == nullptr || index >= audio_ports_count(plugin, is_input) ||
            self.component_->getBusInfo(media_audio, is_input ? bus_input : bus_output, static_cast<int32_t>(index),
                                        bus) != result_ok)
            return false;
        *out = clap_audio_port_info_t{};
        vst3_abi::copy_utf8(vst3_abi::utf8_of(bus.name, std::size(bus.name)), out->name, std::size(out->name));
        out->channel_count = static_cast<uint32_t>(bus.channelCount);
        // Any channel count other than 1 is reported as a stereo port type.
        out->port_type = bus.channelCount == 1 ? clap_abi::k_port_mono : clap_abi::k_port_stereo;
        const bool main = bus.busType == bus_main;
        // Example: the main input gets id 0 paired with 1, the main output gets id 1 paired with
        // 0, and an aux bus gets id 2 with no pair and no main flag.
        out->id = !main ? 2 : is_input ? 0 : 1;
        out->flags = main ? uint32_t{clap_abi::audio_port_is_main} : 0u;
        out->in_place_pair = !main ? clap_abi::k_invalid_id : is_input ? 1 : 0;
        return true;
    }

    static uint32_t configs_count(const clap_plugin_t*) { return static_cast<uint32_t>(std::size(k_layouts)); }

    static bool configs_get(const clap_plugin_t* plugin, uint32_t index, clap_audio_ports_config_t* out) {
        if (out == nullptr || index >= std::size(k_layouts)) return false;
        const Layout& layout = k_layouts[index];
        *out = clap_audio_ports_config_t{};
        out->id = layout.id;
        vst3_abi::copy_utf8(layout.name, out->name, std::size(out->name));
        // Every configuration uses the current input count, so a sidechain takes on the layout of
        // the main bus.
        out->input_port_count = of(plugin).input_buses_;
        out->output_port_count = 1;
        out->has_main_input = true;
        out->main_input_channel_count = layout.channels;
        out->main_input_port_type = layout.port_type;
        out->has_main_output = true;
        out->main_output_channel_count = layout.channels;
        out->main_output_port_type = layout.port_type;
        return true;
    }

    static bool configs_select(const clap_plugin_t* plugin, clap_id id) {
        for (const Layout& layout : k_layouts) {
            if (layout.id != id) continue;
            // The sidechain as wide as the main buses.
            std::array<SpeakerArrangement, 2> in{layout.arrangement, layout.arrangement};
            SpeakerArrangement out = layout.arrangement;
            const auto inputs = static_cast<int32_t>(of(plugin).input_buses_);
            // With a single input bus only the first array entry is read. Success requires
            // result_true rather than result_ok.
            return of(plugin).processor_->setBusArrangements(in.data(), inputs, &out, 1) == result_true;
        }
        // An id that matches no layout gives false.
        return false;
    }

    static uint32_t note_ports_count(const clap_plugin_t* plugin, bool is_input) {
        // A negative bus count is reported as 0.
        return static_cast<uint32_t>(
            std::max(of(plugin).component_->getBusCount(media_event, is_input ? bus_input : bus_output), 0));
    }

    static bool note_ports_get(const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_note_port_info_t* out) {
        BusInfo bus{};
        if (out == nullptr || of(plugin).component_->getBusInfo(media_event, is_input ? bus_input : bus_output,
                                                                static_cast<int32_t>(index), bus) != result_ok)
            return false;
        *out = clap_note_port_info_t{};
        // The note input (id 0) takes CLAP and MIDI notes; the note output (id 1) sends CLAP ones.
        out->id = is_input ? index : index + 1;
        out->supported_dialects =
            is_input ? clap_abi::note_dialect_clap | clap_abi::note_dialect_midi : clap_abi::note_dialect_clap;
        out->preferred_dialect = clap_abi::note_dialect_clap;
        vst3_abi::copy_utf8(vst3_abi::utf8_of(bus.name, std::size(bus.name)), out->name, std::size(out->name));
        return true;
    }

    // editor_ exists only after init, so every gui call assumes init succeeded.
    static EditorBridge& editor(const clap_plugin_t* plugin) { return *of(plugin).editor_; }
    static bool gui_supported(const clap_plugin_t*, const char* api, bool is_floating) {
        // Only an embedded window of the platform's API is supported; floating windows are
        // refused.
        return !is_floating && api != nullptr && std::strcmp(api, k_window_api) == 0;
    }
    static bool gui_preferred(const clap_plugin_t*, const char** api, bool* is_floating) {
        if (api == nullptr || is_floating == nullptr) return false;
        *api = k_window_api;
        *is_floating = false;
        return true;
    }
    static bool gui_create(const clap_plugin_t* plugin, const char* api, bool is_floating) {
        return editor(plugin).create(api, is_floating);
    }
    static void gui_destroy(const clap_plugin_t* plugin) { editor(plugin).destroy(); }
    static bool gui_set_scale(const clap_plugin_t* plugin, double scale) { return editor(plugin).set_scale(scale); }
    static bool gui_get_size(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height) {
        return width != nullptr && height != nullptr && editor(plugin).get_size(*width, *height);
    }
    // Fills the can-resize slot; together with the two below, it means no host-driven resize,
    // hints or adjustment.
    static bool gui_refuse(const clap_plugin_t*) { return false; }
    static bool gui_no_hints(const clap_plugin_t*, clap_gui_resize_hints_t*) { return false; }
    static bool gui_no_adjust(const clap_plugin_t*, uint32_t*, uint32_t*) { return false; }
    static bool gui_set_size(const clap_plugin_t* plugin, uint32_t width, uint32_t height) {
        return editor(plugin).set_size(width, height);
    }
    static bool gui_set_parent(const clap_plugin_t* plugin, const clap_window_t* window) {
        return window != nullptr && editor(plugin).set_parent(*window);
    }
    static bool gui_no_transient(const clap_plugin_t*, const clap_window_t*) { return false; }
    static void gui_title(const clap_plugin_t*, const char*) {}
    // Used for both show and hide; each reports success without doing anything.
    static bool gui_shown(const clap_plugin_t*) { return true; }
    static void timer_fired(const clap_plugin_t* plugin, clap_id id) { editor(plugin).on_timer(id); }
    static void fd_ready(const clap_plugin_t* plugin, int fd, uint32_t) { editor(plugin).on_fd(fd); }

#if defined(_WIN32)
    static constexpr const char* k_window_api = clap_abi::k_window_api_win32;
#else
    static constexpr const char* k_window_api = clap_abi::k_window_api_x11;
#endif
    // The entries follow the field order of the CLAP gui struct.
    static constexpr clap_plugin_gui_t k_gui{gui_supported, gui_preferred, gui_create,     gui_destroy,
                                             gui_set_scale, gui_get_size,  gui_refuse,     gui_no_hints,
                                             gui_no_adjust, gui_set_size,  gui_set_parent, gui_no_transient,
                                             gui_title,     gui_shown,     gui_shown};
    static constexpr clap_plugin_timer_support_t k_timer_support{timer_fired};
    static constexpr clap_plugin_posix_fd_support_t k_posix_fd_support{fd_ready};

    static constexpr clap_plugin_params_t k_params{params_count,   params_info,      params_value,
                                                   params_to_text, params_from_text, params_flush};
    static constexpr clap_plugin_state_t k_state{state_save, state_load};
    static constexpr clap_plugin_latency_t k_latency{latency};
    static constexpr clap_plugin_tail_t k_tail{tail};
    static constexpr clap_plugin_audio_ports_t k_audio_ports{audio_ports_count, audio_ports_get};
    static constexpr clap_plugin_audio_ports_config_t k_audio_ports_config{configs_count, configs_get, configs_select};
    static constexpr clap_plugin_note_ports_t k_note_ports{note_ports_count, note_ports_get};

    const clap_host_t& host_;
    // Serves as both host application and component handler; its edits queue is the only state
    // shared with the audio thread.
    HostApplication context_;
    clap_plugin_t clap_{};
    IComponent* component_;
    IAudioProcessor* processor_ = nullptr;
    IEditController* controller_ = nullptr;
    bool initialized_ = false;
    std::vector<ParamInfo> params_;
    std::unique_ptr<ParameterChanges> changes_;
    EventList events_;
    EventList sent_;            // the plug-in's output events of the block
    uint32_t input_buses_ = 0;  // audio input buses: the main input, and the sidechain if any
    // Destroyed first in ~Plugin, because it holds the controller.
    std::unique_ptr<EditorBridge> editor_;
};

}  // namespace

const clap_plugin_t* create_plugin(IPluginFactory& factory, const Uid& class_id,
                                   const clap_plugin_descriptor_t& descriptor, const clap_host_t& host) {
    void* made = nullptr;
    // The component interface is requested directly; a failure or a null result gives no plugin.
    if (factory.createInstance(class_id.bytes, IComponent::iid.bytes, &made) != result_ok || made == nullptr)
        return nullptr;
    auto plugin = std::make_unique<Plugin>(descriptor, host, static_cast<IComponent*>(made));
    // An unusable plugin is freed here by the unique_ptr, and its destructor releases the
    // component. Otherwise ownership passes to the host, which frees it through destroy.
    if (!plugin->usable()) return nullptr;
    return plugin.release()->clap();
}

}  // namespace tools::vst3
