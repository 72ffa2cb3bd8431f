#pragma once
// One plug-in instance as a VST 3 host sees it: a single object that is the
// component, the audio processor and the edit controller at once, around the
// framework's plug-in object. Processor and controller share the plug-in's
// parameters directly, so nothing has to travel between them.
//
// Threads: the host's main thread for everything but process (and possibly
// setProcessing), which come on its audio thread. Activations reach the audio
// thread through the hand-over, as in the CLAP build; setProcessing(true)
// only raises a flag, and the next process call resets the plug-in first.
#include <atomic>
#include <memory>

#include "framework/activation_hand_over.hpp"
#include "framework/module.hpp"
#include "framework/vst3/module.hpp"
#include "note_event_output.hpp"
#include "plug_view.hpp"

namespace framework::vst3 {

// Here a parameter value is the host's normalized value, not a saved one.
using vst3_abi::ParamValue;

// No exception crosses the boundary: a call that throws (memory running out)
// answers `on_failure`.
template <class Call>
vst3_abi::tresult guarded(Call call, vst3_abi::tresult on_failure = vst3_abi::result_out_of_memory) {
    try {
        return call();
    } catch (...) {
        return on_failure;
    }
}

// IComponent and IEditController both name their state calls setState and
// getState; these give each its own names.
class ComponentCalls : public vst3_abi::IComponent {
public:
    vst3_abi::tresult VST3_ABI_CALL setState(vst3_abi::IBStream* state) final { return set_component_state(state); }
    vst3_abi::tresult VST3_ABI_CALL getState(vst3_abi::IBStream* state) final { return get_component_state(state); }

protected:
    virtual vst3_abi::tresult set_component_state(vst3_abi::IBStream* state) = 0;
    virtual vst3_abi::tresult get_component_state(vst3_abi::IBStream* state) = 0;
};

class EditControllerCalls : public vst3_abi::IEditController {
public:
    vst3_abi::tresult VST3_ABI_CALL setState(vst3_abi::IBStream* state) final { return set_controller_state(state); }
    vst3_abi::tresult VST3_ABI_CALL getState(vst3_abi::IBStream* state) final { return get_controller_state(state); }

protected:
    virtual vst3_abi::tresult set_controller_state(vst3_abi::IBStream* state) = 0;
    virtual vst3_abi::tresult get_controller_state(vst3_abi::IBStream* state) = 0;
};

class Component final : public ComponentCalls,
                        public vst3_abi::IAudioProcessor,
                        public EditControllerCalls,
                        public vst3_abi::IProcessContextRequirements,
                        public EditorHost {
public:
    explicit Component(const Definition& definition);
    ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // FUnknown
    vst3_abi::tresult VST3_ABI_CALL queryInterface(const vst3_abi::TUID iid, void** obj) override;
    uint32_t VST3_ABI_CALL addRef() override;
    uint32_t VST3_ABI_CALL release() override;

    // IPluginBase (of the component and the controller alike)
    vst3_abi::tresult VST3_ABI_CALL initialize(vst3_abi::FUnknown* context) override;
    vst3_abi::tresult VST3_ABI_CALL terminate() override;

    // IComponent (component.cpp; state in component_state.cpp)
    vst3_abi::tresult VST3_ABI_CALL getControllerClassId(vst3_abi::TUID class_id) override;
    vst3_abi::tresult VST3_ABI_CALL setIoMode(vst3_abi::IoMode mode) override;
    int32_t VST3_ABI_CALL getBusCount(vst3_abi::MediaType type, vst3_abi::BusDirection dir) override;
    vst3_abi::tresult VST3_ABI_CALL getBusInfo(vst3_abi::MediaType type, vst3_abi::BusDirection dir, int32_t index,
                                               vst3_abi::BusInfo& bus) override;
    vst3_abi::tresult VST3_ABI_CALL getRoutingInfo(vst3_abi::RoutingInfo& in_info,
                                                   vst3_abi::RoutingInfo& out_info) override;
    vst3_abi::tresult VST3_ABI_CALL activateBus(vst3_abi::MediaType type, vst3_abi::BusDirection dir, int32_t index,
                                                vst3_abi::TBool state) override;
    vst3_abi::tresult VST3_ABI_CALL setActive(vst3_abi::TBool state) override;

    // IAudioProcessor (component.cpp)
    vst3_abi::tresult VST3_ABI_CALL setBusArrangements(vst3_abi::SpeakerArrangement* inputs, int32_t num_ins,
                                                       vst3_abi::SpeakerArrangement* outputs,
                                                       int32_t num_outs) override;
    vst3_abi::tresult VST3_ABI_CALL getBusArrangement(vst3_abi::BusDirection dir, int32_t index,
                                                      vst3_abi::SpeakerArrangement& arr) override;
    vst3_abi::tresult VST3_ABI_CALL canProcessSampleSize(int32_t symbolic_sample_size) override;
    uint32_t VST3_ABI_CALL getLatencySamples() override;
    vst3_abi::tresult VST3_ABI_CALL setupProcessing(vst3_abi::ProcessSetup& setup) override;
    vst3_abi::tresult VST3_ABI_CALL setProcessing(vst3_abi::TBool state) override;
    vst3_abi::tresult VST3_ABI_CALL process(vst3_abi::ProcessData& data) override;
    uint32_t VST3_ABI_CALL getTailSamples() override;

    // IProcessContextRequirements: none.
    uint32_t VST3_ABI_CALL getProcessContextRequirements() override { return 0; }

    // IEditController (component_params.cpp; its state calls in component_state.cpp)
    vst3_abi::tresult VST3_ABI_CALL setComponentState(vst3_abi::IBStream* state) override;
    int32_t VST3_ABI_CALL getParameterCount() override;
    vst3_abi::tresult VST3_ABI_CALL getParameterInfo(int32_t param_index, vst3_abi::ParameterInfo& info) override;
    vst3_abi::tresult VST3_ABI_CALL getParamStringByValue(vst3_abi::ParamID id, vst3_abi::ParamValue value_normalized,
                                                          vst3_abi::String128 string) override;
    vst3_abi::tresult VST3_ABI_CALL getParamValueByString(vst3_abi::ParamID id, vst3_abi::TChar* string,
                                                          vst3_abi::ParamValue& value_normalized) override;
    vst3_abi::ParamValue VST3_ABI_CALL normalizedParamToPlain(vst3_abi::ParamID id,
                                                              vst3_abi::ParamValue value_normalized) override;
    vst3_abi::ParamValue VST3_ABI_CALL plainParamToNormalized(vst3_abi::ParamID id,
                                                              vst3_abi::ParamValue plain_value) override;
    vst3_abi::ParamValue VST3_ABI_CALL getParamNormalized(vst3_abi::ParamID id) override;
    vst3_abi::tresult VST3_ABI_CALL setParamNormalized(vst3_abi::ParamID id, vst3_abi::ParamValue value) override;
    vst3_abi::tresult VST3_ABI_CALL setComponentHandler(vst3_abi::IComponentHandler* handler) override;
    vst3_abi::IPlugView* VST3_ABI_CALL createView(vst3_abi::FIDString name) override;

    // The saved state, as the CLAP build saves it (component_state.cpp).
    vst3_abi::tresult set_component_state(vst3_abi::IBStream* state) override;
    vst3_abi::tresult get_component_state(vst3_abi::IBStream* state) override;
    // The controller keeps no state of its own: the component's holds everything.
    vst3_abi::tresult set_controller_state(vst3_abi::IBStream* state) override;
    vst3_abi::tresult get_controller_state(vst3_abi::IBStream* state) override;

    // EditorHost
    bool request_resize(Size physical) override;
    bool register_timer(uint32_t period_ms, clap_id& timer_id) override;
    bool unregister_timer(clap_id timer_id) override;
    void request_callback() override {}  // the editor's timers come from the host's run loop
    void mark_dirty() override;
    bool register_fd(int fd) override;
    bool unregister_fd(int fd) override;

private:
    const AudioLayout& layout() const { return definition_.plugin.layouts[layout_index_]; }
    // Audio input bus 1 is the sidechain, event output bus 0 the note output, for a plug-in that has them.
    bool has_sidechain() const { return definition_.plugin.sidechain_name != nullptr; }
    bool has_note_output() const { return definition_.plugin.note_output_name != nullptr; }
    std::span<Param* const> params() const { return plugin_object_->params(); }
    Param* find_param(vst3_abi::ParamID id) const;

    // Builds an activation for the current layout and buffer and publishes it
    // for the audio thread; false (nothing changed) when it is refused.
    bool initialize_plugin(InitContext& context, bool reset);
    void report_latency(const InitContext& context);
    vst3_abi::tresult load_state(vst3_abi::IBStream& state);
    // Audio thread.
    void adopt_activation();
    void apply_param_changes(vst3_abi::IParameterChanges* changes);
    // Hands the editor's queued edits to the host's component handler (main thread).
    void hand_over_edits();
    static void view_closed(vst3_abi::FUnknown& owner, PlugView* view);

    const Definition& definition_;
    std::atomic<uint32_t> references_{1};

    vst3_abi::IComponentHandler* handler_ = nullptr;    // main thread; a reference held
    vst3_abi::IComponentHandler2* handler2_ = nullptr;  // main thread; a reference held, may be null
    PlugView* view_ = nullptr;                          // main thread: the open editor view, if any

    std::atomic<bool> active_{false};
    std::atomic<bool> reset_pending_{false};  // set by setProcessing(true), taken by process
    std::size_t layout_index_ = 0;            // main thread, changed only while inactive
    uint32_t sidechain_channels_;             // main thread, changed only while inactive: the layout's, or 1
    // Main thread: the sidechain and note output buses as activateBus left
    // them; until then as their flags say (the sidechain off, the notes on).
    bool sidechain_bus_active_ = false;
    bool note_output_bus_active_ = true;
    // Fixed by setActive(true) from the two above, read by process.
    std::atomic<bool> process_sidechain_{false};
    std::atomic<bool> process_note_output_{false};
    SentNoteIds sent_note_ids_;  // audio thread
    BufferConfig buffer_;        // main thread: of the last setupProcessing
    std::atomic<uint32_t> latency_{0};
    std::atomic<bool> ran_engine_{false};  // the last process call answered CONTINUE

    ParamSetter setter_;
    std::unique_ptr<Plugin> plugin_object_;  // after setter_: the editor uses it until destroyed
    // Main thread to audio thread; after plugin_object_, so that activations
    // still in it are destroyed while the plug-in object lives.
    ActivationHandOver hand_over_;
};

}  // namespace framework::vst3
