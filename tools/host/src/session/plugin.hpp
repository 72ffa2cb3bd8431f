#pragma once
// One plug-in instance, created from the factory and driven through its
// lifecycle: init, activate, start_processing, process, stop_processing,
// deactivate, destroy. The destructor winds down whatever is still running.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "clap_abi/clap.hpp"
#include "vorel/tools/host_context.hpp"
#include "vorel/tools/outcome.hpp"
#include "vorel/tools/plugin_file.hpp"

namespace host {

// How this host names itself to plug-ins.
inline constexpr tools::HostIdentity k_host_identity{"vorel-host", "Ostrel", VOREL_VERSION};

// The plug-in's extensions this host uses; null when the plug-in lacks one.
struct Extensions {
    const clap_plugin_audio_ports_t* audio_ports = nullptr;
    const clap_plugin_audio_ports_config_t* audio_ports_config = nullptr;
    const clap_plugin_note_ports_t* note_ports = nullptr;
    const clap_plugin_params_t* params = nullptr;
    const clap_plugin_state_t* state = nullptr;
    const clap_plugin_latency_t* latency = nullptr;
    const clap_plugin_tail_t* tail = nullptr;
    const clap_plugin_render_t* render = nullptr;
};

class Plugin {
public:
    // Creates the factory's plug-in with the given index and initialises it.
    static tools::Outcome<std::unique_ptr<Plugin>> create(const tools::PluginFile& file, tools::HostContext& host,
                                                          uint32_t index);
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    const clap_plugin_t& clap() const { return *plugin_; }
    const clap_plugin_descriptor_t& descriptor() const { return *descriptor_; }
    const Extensions& extensions() const { return extensions_; }
    const void* extension(const char* id) const { return plugin_->get_extension(plugin_, id); }

    // Main thread.
    tools::Status activate(double sample_rate, uint32_t min_frames, uint32_t max_frames);
    void deactivate();
    uint32_t latency() const;
    // Answers the plug-in's callback requests and, when `flush` (a lazy host
    // may leave them waiting), its flush requests, giving the flushed
    // parameter edits to `edits` (dropped when null).
    void serve_main_thread(bool flush = true, const clap_output_events_t* edits = nullptr);

    // Audio thread.
    tools::Status start_processing();
    void stop_processing();
    clap_process_status process(const clap_process_t& process) const { return plugin_->process(plugin_, &process); }

private:
    Plugin(tools::HostContext& host, const clap_plugin_t* plugin, const clap_plugin_descriptor_t* descriptor)
        : host_(host), plugin_(plugin), descriptor_(descriptor) {}
    void query_extensions();

    tools::HostContext& host_;
    const clap_plugin_t* plugin_;
    const clap_plugin_descriptor_t* descriptor_;
    Extensions extensions_;
    bool active_ = false;
    std::atomic<bool> processing_{false};  // set on the audio thread, read on the main thread
};

// The plug-in's saved state, through the streams a DAW hands to state save and load.
tools::Outcome<std::vector<uint8_t>> save_state(const Plugin& plugin);
tools::Status load_state(const Plugin& plugin, const std::vector<uint8_t>& blob);

}  // namespace host
