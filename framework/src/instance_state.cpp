/*
 * Saves and restores the plug-in's full state through host streams. save_state captures every
 * param's saved value and every field's JSON, together with the descriptor version, into one
 * document. load_state parses that document and hands it to apply_loaded, which preset loading
 * uses as well.
 */
#include "framework/plugin_state.hpp"
#include "framework/state_stream.hpp"
#include "instance.hpp"

namespace framework {

bool Instance::save_state(const clap_ostream_t& stream) const {
    const PluginState state = capture_state(definition_.descriptor.version, params(), plugin_object_->fields());
    return write_state_blob(stream, write_state_document(state));
}

bool Instance::load_state(const clap_istream_t& stream) {
    const auto document = read_state_blob(stream);
    // An unreadable blob or document fails before any value is touched.
    if (!document) return false;
    const auto state = parse_state_document(*document);
    return state && apply_loaded(*state);
}

bool Instance::apply_loaded(const PluginState& state) {
    // A load that cannot be used in full changes nothing: when the
    // re-initialisation is refused, the values it replaced come back.
    const PluginState previous = active_ ? capture_state({}, params(), plugin_object_->fields()) : PluginState{};
    apply_state(state, params(), plugin_object_->fields());

    bool initialized = true;
    if (active_) {
        InitContext context;
        initialized = initialize(context, true);
        // Latency is reported even when initialization failed.
        report_latency(context);
        if (!initialized) apply_state(previous, params(), plugin_object_->fields());
    }
    // The editor is told about the change whether or not the load succeeded.
    if (editor() != nullptr) editor()->params_changed();
    return initialized;
}

}  // namespace framework
