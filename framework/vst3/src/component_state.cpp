#include "component.hpp"
#include "framework/plugin_state.hpp"
#include "framework/state_stream.hpp"
#include "streams.hpp"

namespace framework::vst3 {

using namespace vst3_abi;

// The same blob as the CLAP build's state: an 8-byte length and the document.
tresult Component::get_component_state(IBStream* state) {
    if (state == nullptr) return result_invalid_argument;
    const PluginState captured =
        capture_state(definition_.plugin.descriptor.version, params(), plugin_object_->fields());
    return write_state_blob(output_stream(*state), write_state_document(captured)) ? result_ok : result_false;
}

// The CLAP build's load rules: a blob or document that cannot be read changes
// nothing; a readable one is applied (values brought into range) and, while
// active, the plug-in is initialised and reset again, and when that is
// refused the values it replaced come back.
tresult Component::set_component_state(IBStream* state) {
    if (state == nullptr) return result_invalid_argument;
    return guarded([&] { return load_state(*state); });
}

tresult Component::load_state(IBStream& state) {
    const auto document = read_state_blob(input_stream(state));
    if (!document) return result_false;
    const auto parsed = parse_state_document(*document);
    if (!parsed) return result_false;
    const PluginState previous = active_ ? capture_state({}, params(), plugin_object_->fields()) : PluginState{};
    apply_state(*parsed, params(), plugin_object_->fields());

    bool initialized = true;
    if (active_) {
        InitContext context;
        initialized = initialize_plugin(context, true);
        report_latency(context);
        if (!initialized) apply_state(previous, params(), plugin_object_->fields());
    }
    if (Editor* editor = plugin_object_->editor()) editor->params_changed();
    return initialized ? result_ok : result_false;
}

// The component and the controller are one object and share the parameters,
// so the component's state has already set them.
tresult Component::setComponentState(IBStream* state) { return state != nullptr ? result_ok : result_invalid_argument; }

tresult Component::set_controller_state(IBStream*) { return result_ok; }
tresult Component::get_controller_state(IBStream*) { return result_ok; }

}  // namespace framework::vst3
