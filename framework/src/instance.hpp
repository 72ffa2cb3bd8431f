#pragma once
// One plug-in instance as the host sees it: the clap_plugin_t, the host and
// its extensions, the plug-in object, and everything the framework keeps
// between calls. The C callbacks in extensions.cpp forward to its methods.
#include <atomic>
#include <memory>

#include "clap_abi/clap.hpp"
#include "framework/activation_hand_over.hpp"
#include "framework/module.hpp"
#include "framework/preset.hpp"
#include "host_extensions.hpp"

namespace framework {

class Instance;

// The clap_plugin_t of `instance`, its callbacks forwarding to it (extensions.cpp).
clap_plugin_t make_clap_plugin(const clap_plugin_descriptor_t& descriptor, Instance* instance);

// The preset-load extension (instance_presets.cpp).
extern const clap_plugin_preset_load_t k_preset_load;

class Instance final : public EditorHost {
public:
    Instance(const Definition& definition, const clap_host_t& host);
    ~Instance();

    const clap_plugin_t* clap() const { return &plugin_; }
    static Instance& of(const clap_plugin_t* plugin) { return *static_cast<Instance*>(plugin->plugin_data); }

    // Lifecycle (instance.cpp)
    bool init();
    bool activate(double sample_rate, uint32_t min_frames, uint32_t max_frames);
    void deactivate();
    bool start_processing();
    void stop_processing() { processing_ = false; }
    void reset();
    clap_process_status process(const clap_process_t& process);
    const void* extension(const char* id) const;
    bool active() const { return active_; }
    // Whether the calling thread is the host's `thread` as far as the host tells (extensions.cpp).
    bool calling_thread_is(HostThread thread) const;

    // Audio layouts and ports (instance.cpp)
    const Definition& definition() const { return definition_; }
    const AudioLayout& layout() const { return definition_.layouts[layout_index_]; }
    bool select_layout(clap_id id);

    // Parameters (instance_params.cpp)
    std::span<Param* const> params() const { return plugin_object_->params(); }
    Param* find_param(clap_id id) const;
    void flush_params(const clap_input_events_t* in, const clap_output_events_t* out);

    // Saved state (instance_state.cpp)
    bool save_state(const clap_ostream_t& stream) const;
    bool load_state(const clap_istream_t& stream);

    // Presets (instance_presets.cpp), main thread. Each loads a preset as the
    // plug-in's sound and asks the host to read the values again; "" on
    // success, else why the preset was refused, in which case nothing changed.
    std::string load_preset(const Preset& preset);
    std::string load_preset_at(uint32_t location_kind, const char* location, const char* load_key);
    // Tells the host's preset-load extension, if any, how a load from a location went.
    void report_preset_load(uint32_t location_kind, const char* location, const char* load_key,
                            const std::string& error) const;

    uint32_t latency() const { return latency_; }
    uint32_t tail() const;
    bool set_render_mode(clap_plugin_render_mode mode);
    Editor* editor() const { return plugin_object_->editor(); }

    // EditorHost
    bool request_resize(Size physical) override;
    bool register_timer(uint32_t period_ms, clap_id& timer_id) override;
    bool unregister_timer(clap_id timer_id) override;
    void request_callback() override;
    void mark_dirty() override;
    bool register_fd(int fd) override;
    bool unregister_fd(int fd) override;

private:
    // Applies a parsed state and re-initialises an active plug-in; when that
    // is refused, the values it replaced come back and the result is false.
    bool apply_loaded(const PluginState& state);
    // Builds an activation for the current layout and buffer and publishes it
    // for the audio thread; false (nothing changed) when it is refused.
    bool initialize(InitContext& context, bool reset);
    // Audio thread: makes the last published activation the plug-in's own.
    void adopt_activation();
    void report_latency(const InitContext& context);
    void copy_input_to_output(const clap_process_t& process) const;
    clap_process_status run_piece(const clap_process_t& process, uint32_t first_event, uint32_t end_event,
                                  uint32_t start, uint32_t end);
    void apply_param_events(const clap_input_events_t* in, uint32_t first, uint32_t end);
    void hand_over_edits(const clap_output_events_t* out, uint32_t time);
    void request_flush() const;

    const Definition& definition_;
    const clap_host_t& host_;
    HostExtensions host_extensions_;
    clap_plugin_t plugin_;

    std::atomic<bool> active_{false};
    std::atomic<bool> processing_{false};
    std::atomic<std::size_t> layout_index_{0};
    BufferConfig buffer_;  // of the last activation
    std::atomic<uint32_t> latency_{0};
    std::atomic<bool> ran_engine_{false};  // the last process call answered CONTINUE
    std::atomic<clap_plugin_render_mode> render_mode_{clap_abi::render_realtime};

    ParamSetter setter_;
    std::unique_ptr<Plugin> plugin_object_;  // after setter_: the editor uses it until destroyed
    // Main thread to audio thread; after plugin_object_, so that activations
    // still in it are destroyed while the plug-in object lives.
    ActivationHandOver hand_over_;
};

}  // namespace framework
