/*
 * Wraps one CLAP plug-in instance. create builds and initialises it from the file's factory, then
 * caches the extension pointers the host uses. activate, start_processing and their counterparts
 * keep active_ and processing_ current, so the destructor undoes only what is still in effect.
 * serve_main_thread answers the plug-in's requests to the host, and save_state and load_state move
 * its state through in-memory streams.
 */
#include "session/plugin.hpp"

#include <cstdio>
#include <string>

#include "render/layout.hpp"
#include "vorel/tools/event_lists.hpp"
#include "vorel/tools/memory_streams.hpp"

namespace host {
namespace {

// Like hosts that stream a project file, reads are served in pieces, so the
// plug-in's loop over short reads is exercised.
constexpr uint64_t k_read_piece = 512;

}  // namespace

tools::Outcome<std::unique_ptr<Plugin>> Plugin::create(const tools::PluginFile& file, tools::HostContext& host,
                                                       uint32_t index) {
    const clap_plugin_factory_t& factory = file.factory();
    // index must be below the factory's count; an empty factory fails here even for index 0.
    if (factory.get_plugin_count(&factory) <= index) return tools::fail(file.path() + " holds no plug-in");
    const clap_plugin_descriptor_t* descriptor = factory.get_plugin_descriptor(&factory, index);
    if (descriptor == nullptr || descriptor->id == nullptr) return tools::fail("the plug-in has no descriptor");
    const clap_plugin_t* clap = factory.create_plugin(&factory, host.clap(), descriptor->id);
    if (clap == nullptr) return tools::fail(std::string("the factory could not create ") + descriptor->id);
    // Owned before init runs, so a failed init still reaches the destructor, which then skips stop
    // and deactivate and only destroys.
    std::unique_ptr<Plugin> plugin(new Plugin(host, clap, descriptor));
    if (!clap->init(clap)) return tools::fail(std::string("the plug-in ") + descriptor->id + " failed to initialise");
    // Extensions are looked up once, after a successful init, and kept for the instance's life.
    plugin->query_extensions();
    return plugin;
}

Plugin::~Plugin() {
    // Tears down in reverse lifecycle order; deactivate returns at once when the plug-in was never
    // activated.
    if (processing_) stop_processing();
    deactivate();
    plugin_->destroy(plugin_);
}

void Plugin::query_extensions() {
    extensions_.audio_ports = static_cast<const clap_plugin_audio_ports_t*>(extension(clap_abi::k_ext_audio_ports));
    extensions_.audio_ports_config =
        static_cast<const clap_plugin_audio_ports_config_t*>(extension(clap_abi::k_ext_audio_ports_config));
    extensions_.note_ports = static_cast<const clap_plugin_note_ports_t*>(extension(clap_abi::k_ext_note_ports));
    extensions_.params = static_cast<const clap_plugin_params_t*>(extension(clap_abi::k_ext_params));
    extensions_.state = static_cast<const clap_plugin_state_t*>(extension(clap_abi::k_ext_state));
    extensions_.latency = static_cast<const clap_plugin_latency_t*>(extension(clap_abi::k_ext_latency));
    extensions_.tail = static_cast<const clap_plugin_tail_t*>(extension(clap_abi::k_ext_tail));
    extensions_.render = static_cast<const clap_plugin_render_t*>(extension(clap_abi::k_ext_render));
}

namespace {

// What an activation asked for, without guessing which part was refused:
// "48000 Hz, stereo, blocks of 1 to 4096 frames".
std::string activation_text(const Plugin& plugin, double sample_rate, uint32_t min_frames, uint32_t max_frames) {
    char rate[32];
    // %.10g drops trailing zeros: 48000 prints as "48000 Hz", 44100.5 as "44100.5 Hz".
    std::snprintf(rate, sizeof rate, "%.10g Hz", sample_rate);
    const uint32_t channels = main_port_channels(plugin, true);
    // One and two channels get names; other counts are spelt out, e.g. "6 channels".
    const std::string layout = channels == 1   ? "mono"
                               : channels == 2 ? "stereo"
                                               : std::to_string(channels) + " channels";
    return std::string(rate) + ", " + layout + ", blocks of " + std::to_string(min_frames) + " to " +
           std::to_string(max_frames) + " frames";
}

}  // namespace

tools::Status Plugin::activate(double sample_rate, uint32_t min_frames, uint32_t max_frames) {
    // Deactivating first lets a caller re-activate with new settings in one call; on refusal
    // active_ stays false, leaving the plug-in inactive.
    deactivate();
    if (!plugin_->activate(plugin_, sample_rate, min_frames, max_frames)) {
        return tools::fail("the plug-in refused to activate (" +
                           activation_text(*this, sample_rate, min_frames, max_frames) + ")");
    }
    active_ = true;
    return tools::Done{};
}

void Plugin::deactivate() {
    if (!active_) return;
    plugin_->deactivate(plugin_);
    active_ = false;
}

// 0 when the plug-in has no latency extension.
uint32_t Plugin::latency() const { return extensions_.latency != nullptr ? extensions_.latency->get(plugin_) : 0; }

void Plugin::serve_main_thread(bool flush, const clap_output_events_t* edits) {
    // Each call consumes a pending callback request, if any.
    if (host_.take_callback_request()) plugin_->on_main_thread(plugin_);
    // While processing, process itself takes the plug-in's queued edits.
    if (!flush || processing_ || !host_.take_flush_request() || extensions_.params == nullptr) return;
    // The checks short-circuit in order, so a flush request stays pending when flush is false or
    // the plug-in is processing, but is consumed when the plug-in has no params extension. The
    // empty input list only gives the plug-in its chance to emit queued edits.
    const tools::InputEvents in;
    const tools::OutputEvents dropped{tools::OutputEvents::Record::none};
    // An active plug-in takes a flush on the audio thread; none is processing,
    // so this thread stands in for it.
    if (active_) host_.become_audio_thread();
    // Output goes to the caller's list, or to one that records nothing.
    extensions_.params->flush(plugin_, in.clap(), edits != nullptr ? edits : dropped.clap());
    if (active_) host_.leave_audio_thread();
}

tools::Status Plugin::start_processing() {
    // processing_ changes only after the plug-in agrees, so a refusal leaves the destructor
    // nothing to stop.
    if (!plugin_->start_processing(plugin_)) return tools::fail("the plug-in refused to start processing");
    processing_ = true;
    return tools::Done{};
}

void Plugin::stop_processing() {
    plugin_->stop_processing(plugin_);
    processing_ = false;
}

tools::Outcome<std::vector<uint8_t>> save_state(const Plugin& plugin) {
    const clap_plugin_state_t* state = plugin.extensions().state;
    if (state == nullptr) return tools::fail("the plug-in has no state to save");
    tools::MemoryOutput output;
    if (!state->save(&plugin.clap(), output.clap())) return tools::fail("the plug-in failed to save its state");
    // The recorded bytes are moved out of the stream rather than copied.
    return std::move(output.bytes);
}

tools::Status load_state(const Plugin& plugin, const std::vector<uint8_t>& blob) {
    const clap_plugin_state_t* state = plugin.extensions().state;
    if (state == nullptr) return tools::fail("the plug-in cannot load a state");
    // The stream hands out at most 512 bytes per read, however many the plug-in asks for.
    tools::MemoryInput input(blob, k_read_piece);
    if (!state->load(&plugin.clap(), input.clap())) return tools::fail("the plug-in refused the state");
    return tools::Done{};
}

}  // namespace host
