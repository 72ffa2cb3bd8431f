/*
 * Bridges the host's CLAP calls to one plug-in object. On the main thread, activate builds an
 * Activation and publishes it into hand_over_, and the audio thread adopts the newest one at the
 * start of each reset and process. process copies the main input to the output, cuts the block
 * into pieces at in-block transport events, and runs each piece with its own events and with
 * channel pointers offset to the piece's start. The EditorHost methods forward the editor's
 * requests to host extensions, returning false or doing nothing when the host lacks the extension.
 */
#include "instance.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "framework/denormal_guard.hpp"

namespace framework {
namespace {

// Channels of the main buffer handed to the plug-in; further ones are left as copied.
constexpr std::size_t k_max_channels = 32;

// A buffer with at least one channel, none of them missing.
bool complete(const clap_audio_buffer_t& buffer) {
    if (buffer.data32 == nullptr || buffer.channel_count == 0) return false;
    return std::all_of(buffer.data32, buffer.data32 + buffer.channel_count, [](float* c) { return c != nullptr; });
}

// A main output the plug-in can write.
bool usable_output(const clap_process_t& process) {
    return process.audio_outputs_count > 0 && process.audio_outputs != nullptr && complete(process.audio_outputs[0]);
}

// The sidechain input's channels from `start` on: empty unless the host
// connects a complete second input.
std::size_t sidechain_channels(const clap_process_t& process, uint32_t start,
                               std::array<const float*, k_max_channels>& channels) {
    if (process.audio_inputs_count < 2 || process.audio_inputs == nullptr) return 0;
    const clap_audio_buffer_t& side = process.audio_inputs[1];
    if (!complete(side)) return 0;
    // Sidechain channels beyond 32 are ignored.
    const std::size_t count = std::min<std::size_t>(side.channel_count, k_max_channels);
    // Offsetting by start makes index 0 the piece's first frame.
    for (std::size_t c = 0; c < count; ++c) channels[c] = side.data32[c] + start;
    return count;
}

}  // namespace

const clap_plugin_t* create_instance(const Definition& definition, const clap_host_t* host, const char* plugin_id) {
    if (host == nullptr || plugin_id == nullptr) return nullptr;
    // Only the id in the definition's descriptor is created; any other id returns null.
    if (std::strcmp(plugin_id, definition.descriptor.id) != 0) return nullptr;
    // Any exception from building the instance or the plug-in object is turned into null rather
    // than crossing the C boundary.
    try {
        return (new Instance(definition, *host))->clap();
    } catch (...) {
        return nullptr;
    }
}

Instance::Instance(const Definition& definition, const clap_host_t& host)
    : definition_(definition),
      host_(host),
      plugin_(make_clap_plugin(definition.descriptor, this)),
      setter_([this] { request_flush(); }),
      plugin_object_(definition.create(Services{setter_, *this})) {}

Instance::~Instance() = default;

bool Instance::init() {
    // Extensions are looked up here rather than in the constructor, so until init every extension
    // pointer is null.
    host_extensions_ = HostExtensions::look_up(host_);
    return true;
}

bool Instance::activate(double sample_rate, uint32_t min_frames, uint32_t max_frames) {
    buffer_ = BufferConfig{static_cast<float>(sample_rate), min_frames, max_frames};
    InitContext context;
    // The first activation is published without a reset; start_processing later resets it.
    const bool initialized = initialize(context, false);
    // Latency is reported before active_ changes, whether or not initialisation succeeded.
    report_latency(context);
    active_ = initialized;
    return initialized;
}

void Instance::deactivate() {
    active_ = false;
    hand_over_.collect();
}

bool Instance::initialize(InitContext& context, bool reset) {
    hand_over_.collect();
    // Uses the layout currently selected and the buffer configuration of the last activate call.
    std::unique_ptr<Activation> activation = plugin_object_->initialize(layout(), buffer_, context);
    if (!activation) return false;
    if (reset) {
        DenormalGuard denormals;
        // The reset runs on this thread, under the denormal guard, before publishing, and the
        // was_reset flag travels with the activation to commit.
        activation->reset();
    }
    hand_over_.publish(std::move(activation), reset);
    return true;
}

void Instance::adopt_activation() {
    hand_over_.adopt([this](std::unique_ptr<Activation> activation, bool was_reset) {
        return plugin_object_->commit(std::move(activation), was_reset);
    });
}

void Instance::report_latency(const InitContext& context) {
    const auto reported = context.latency();
    // exchange stores the new latency and returns the old one: a second report of 64 after 64
    // tells the host nothing.
    if (!reported || *reported == latency_.exchange(*reported)) return;
    // While processing, the host is asked to restart; otherwise its latency extension, if any, is
    // told of the change.
    if (processing_) {
        host_.request_restart(&host_);
    } else if (host_extensions_.latency != nullptr) {
        host_extensions_.latency->changed(&host_);
    }
}

bool Instance::start_processing() {
    processing_ = true;
    // reset adopts any pending activation before resetting the plug-in object.
    reset();
    return true;
}

void Instance::reset() {
    adopt_activation();
    DenormalGuard denormals;
    plugin_object_->reset();
}

bool Instance::select_layout(clap_id id) {
    // The layout can only change while inactive. An unknown id returns false and keeps the current
    // index.
    if (active_) return false;
    for (std::size_t i = 0; i < definition_.layouts.size(); ++i) {
        if (definition_.layouts[i].id == id) {
            layout_index_ = i;
            return true;
        }
    }
    return false;
}

// After a CONTINUE the tail is reported as infinite; otherwise it is 0.
uint32_t Instance::tail() const { return ran_engine_ ? clap_abi::k_tail_infinite : 0; }

bool Instance::set_render_mode(clap_plugin_render_mode mode) {
    if (mode != clap_abi::render_realtime && mode != clap_abi::render_offline) return false;
    render_mode_ = mode;
    return true;
}

// ---- process

clap_process_status Instance::process(const clap_process_t& process) {
    const bool has_output = usable_output(process);
    // Frames with nowhere to write are an error. A zero-frame call still adopts and runs its
    // events.
    if (process.frames_count > 0 && !has_output) return clap_abi::process_error;

    adopt_activation();
    DenormalGuard denormals;
    // The output starts as a copy of the input, so the plug-in processes in place.
    if (has_output) copy_input_to_output(process);

    // Pieces end only at transport changes inside the block; everything else
    // up to such a point belongs to the piece before it.
    const clap_input_events_t* in = process.in_events;
    const uint32_t event_count = in != nullptr ? in->size(in) : 0;
    uint32_t first_event = 0;
    uint32_t start = 0;
    clap_process_status status = clap_abi::process_continue;
    for (;;) {
        uint32_t end_event = event_count;
        uint32_t end = process.frames_count;
        // Only a transport event strictly after start and before the block's end cuts the piece.
        // With 256 frames and transport events at 0 and 100, the pieces are [0,100) and [100,256),
        // the second opening with the event at 100.
        for (uint32_t i = first_event; i < event_count; ++i) {
            const clap_event_header_t* header = in->get(in, i);
            if (header != nullptr && header->space_id == clap_abi::k_core_event_space &&
                header->type == clap_abi::event_transport && header->time > start &&
                header->time < process.frames_count) {
                end_event = i;
                end = header->time;
                break;
            }
        }
        status = run_piece(process, first_event, end_event, start, end);
        if (end_event == event_count) break;
        first_event = end_event;
        start = end;
    }
    // Only the last piece's status counts.
    ran_engine_ = status == clap_abi::process_continue;
    return status;
}

void Instance::copy_input_to_output(const clap_process_t& process) const {
    const clap_audio_buffer_t& out = process.audio_outputs[0];
    const clap_audio_buffer_t* in =
        process.audio_inputs_count > 0 && process.audio_inputs != nullptr ? &process.audio_inputs[0] : nullptr;
    const std::size_t bytes = std::size_t{process.frames_count} * sizeof(float);
    for (uint32_t c = 0; c < out.channel_count; ++c) {
        float* target = out.data32[c];
        const float* source = in != nullptr && in->data32 != nullptr && c < in->channel_count ? in->data32[c] : nullptr;
        // Output channels that have no matching input channel are cleared.
        if (source == nullptr) {
            std::memset(target, 0, bytes);
        } else if (source != target) {
            std::memmove(target, source, bytes);
        }
    }
}

clap_process_status Instance::run_piece(const clap_process_t& process, uint32_t first_event, uint32_t end_event,
                                        uint32_t start, uint32_t end) {
    // Parameter events in this piece are applied before its audio is rendered.
    apply_param_events(process.in_events, first_event, end_event);

    std::array<float*, k_max_channels> channels{};
    std::size_t channel_count = 0;
    if (usable_output(process)) {
        const clap_audio_buffer_t& out = process.audio_outputs[0];
        channel_count = std::min<std::size_t>(out.channel_count, k_max_channels);
        for (std::size_t c = 0; c < channel_count; ++c) channels[c] = out.data32[c] + start;
    }
    std::array<const float*, k_max_channels> sidechain{};
    const std::size_t sidechain_count =
        definition_.sidechain_name != nullptr ? sidechain_channels(process, start, sidechain) : 0;
    AudioBlock block{std::span<float* const>(channels.data(), channel_count), end - start,
                     std::span<const float* const>(sidechain.data(), sidechain_count)};
    NoteEvents events(process.in_events, first_event, end_event, start,
                      definition_.note_output_name != nullptr ? process.out_events : nullptr);
    const clap_process_status status = plugin_object_->process(block, events);
    // Edits are handed to the host stamped with the piece's first frame.
    hand_over_edits(process.out_events, start);
    return status;
}

}  // namespace framework

namespace framework {

// ---- what the editor may ask of the host

bool Instance::request_resize(Size physical) {
    const auto* gui = host_extensions_.gui;
    // False when the host has no GUI extension or refuses the size.
    return gui != nullptr && gui->request_resize(&host_, physical.width, physical.height);
}

bool Instance::register_timer(uint32_t period_ms, clap_id& timer_id) {
    const auto* timers = host_extensions_.timer_support;
    // Always false on Windows, where timer support is never looked up.
    return timers != nullptr && timers->register_timer(&host_, period_ms, &timer_id);
}

bool Instance::unregister_timer(clap_id timer_id) {
    const auto* timers = host_extensions_.timer_support;
    return timers != nullptr && timers->unregister_timer(&host_, timer_id);
}

void Instance::request_callback() {
    if (host_.request_callback != nullptr) host_.request_callback(&host_);
}

void Instance::mark_dirty() {
    if (host_extensions_.state != nullptr) host_extensions_.state->mark_dirty(&host_);
}

bool Instance::register_fd(int fd) {
    const auto* fds = host_extensions_.posix_fd_support;
    // The descriptor is watched for read readiness only.
    return fds != nullptr && fds->register_fd(&host_, fd, clap_abi::posix_fd_read);
}

bool Instance::unregister_fd(int fd) {
    const auto* fds = host_extensions_.posix_fd_support;
    return fds != nullptr && fds->unregister_fd(&host_, fd);
}

}  // namespace framework
