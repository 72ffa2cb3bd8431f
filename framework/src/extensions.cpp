// The C side of an instance: the clap_plugin_t callbacks and the plug-in
// extensions, each forwarding to Instance. Calls that may allocate are kept
// from throwing across the C boundary. Each table names the thread CLAP lets
// the host make each call on; debug builds check it (below).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "instance.hpp"

namespace framework {
namespace {

// Maps the C handle back to its Instance; every callback below relies on the handle being one that
// make_clap_plugin built.
Instance& self(const clap_plugin_t* plugin) { return Instance::of(plugin); }

// A null id never matches, so strcmp is never handed a null from the host.
bool same(const char* a, const char* b) { return a != nullptr && std::strcmp(a, b) == 0; }

// Copies `text` into a fixed CLAP text field, truncated and always terminated.
void copy_text(char* target, std::size_t capacity, std::string_view text) {
    // If there is no room even for the terminator, nothing is written.
    if (capacity == 0) return;
    // Example: capacity 8 with a 12-byte text copies 7 bytes and puts the terminator at index 7; a
    // 3-byte text is copied whole.
    const std::size_t count = std::min(text.size(), capacity - 1);
    std::memcpy(target, text.data(), count);
    target[count] = '\0';
}

// Returns `on_failure` for any exception, so none crosses a C callback into the host. Result is
// deduced from `on_failure`, and call's return converts to it.
template <class Call, class Result>
Result guarded(Call call, Result on_failure) {
    try {
        return call();
    } catch (...) {
        return on_failure;
    }
}

// ---- the thread of each call
//
// on_main<call>, on_audio<call>, on_main_or_audio<call> and
// on_audio_if_active<call> (the audio thread while the plug-in is active, the
// main thread otherwise) are `call` itself in release builds. In debug builds
// they first ask the host's thread check, when it offers one, whether the
// calling thread is the one CLAP names, and end the program if it is not.

enum class Rule { main, audio, main_or_audio, audio_if_active };

#ifdef NDEBUG

void check_thread(const clap_plugin_t*, Rule, const char*) {}

// Each alias is the very function pointer it names, so the tables hold the callbacks with nothing
// in between.
template <auto call>
constexpr auto on_main = call;
template <auto call>
constexpr auto on_audio = call;
template <auto call>
constexpr auto on_main_or_audio = call;
template <auto call>
constexpr auto on_audio_if_active = call;

#else

// audio_if_active reads active() at the moment of the call, so the main thread is expected before
// activation and after deactivation.
bool allowed(const Instance& instance, Rule rule) {
    switch (rule) {
        case Rule::main: return instance.calling_thread_is(HostThread::main);
        case Rule::audio: return instance.calling_thread_is(HostThread::audio);
        case Rule::main_or_audio:
            return instance.calling_thread_is(HostThread::main) || instance.calling_thread_is(HostThread::audio);
        case Rule::audio_if_active:
            return instance.calling_thread_is(instance.active() ? HostThread::audio : HostThread::main);
    }
    return false;
}

const char* rule_text(Rule rule) {
    switch (rule) {
        case Rule::main: return "the main thread";
        case Rule::audio: return "the audio thread";
        case Rule::main_or_audio: return "the main or the audio thread";
        case Rule::audio_if_active: return "the audio thread while active, the main thread while not";
    }
    return "";
}

// On a wrong thread, prints the expected thread and the call's name and aborts, so a debug run
// stops at the first misplaced call.
void check_thread(const clap_plugin_t* plugin, Rule rule, const char* call) {
    if (allowed(self(plugin), rule)) return;
    std::fprintf(stderr, "wrong thread: the host made a call that belongs on %s on another thread: %s\n",
                 rule_text(rule), call);
    std::abort();
}

// Only declared: a callback whose signature does not fit the specialization below fails to
// compile.
template <Rule rule, auto call>
struct OnThread;

// Result and Args come from the callback's own signature, so run has the same C signature and fits
// the same table field.
template <Rule rule, class Result, class... Args, Result (*call)(const clap_plugin_t*, Args...)>
struct OnThread<rule, call> {
    static Result run(const clap_plugin_t* plugin, Args... args) {
        // __PRETTY_FUNCTION__ spells out this instantiation, wrapped callback included, for the
        // abort message.
        check_thread(plugin, rule, __PRETTY_FUNCTION__);
        return call(plugin, args...);
    }
};

template <auto call>
constexpr auto on_main = &OnThread<Rule::main, call>::run;
template <auto call>
constexpr auto on_audio = &OnThread<Rule::audio, call>::run;
template <auto call>
constexpr auto on_main_or_audio = &OnThread<Rule::main_or_audio, call>::run;
template <auto call>
constexpr auto on_audio_if_active = &OnThread<Rule::audio_if_active, call>::run;

#endif

// ---- audio ports and layouts

// Inputs: the main input, then the sidechain when the plug-in has one.
uint32_t input_port_count(const Definition& definition) { return definition.sidechain_name != nullptr ? 2 : 1; }

uint32_t audio_ports_count(const clap_plugin_t* plugin, bool is_input) {
    return is_input ? input_port_count(self(plugin).definition()) : 1;
}

bool audio_ports_get(const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_audio_port_info_t* info) {
    const Instance& instance = self(plugin);
    // The count bounds the index: only 0 on the output side, and 0 or 1 on the input side when
    // there is a sidechain.
    if (info == nullptr || index >= audio_ports_count(plugin, is_input)) return false;
    const AudioLayout& layout = instance.layout();
    // The main input and output name each other as their in-place pair; the sidechain keeps its
    // own id and has no pair.
    constexpr clap_id k_input_id = 0;
    constexpr clap_id k_output_id = 1;
    constexpr clap_id k_sidechain_id = 2;
    info->channel_count = layout.channels;
    info->port_type = layout.port_type;
    // Index 1 passes the check above only on the input side, so this branch is always the
    // sidechain.
    if (index == 1) {
        info->id = k_sidechain_id;
        copy_text(info->name, sizeof info->name, instance.definition().sidechain_name);
        info->flags = 0;
        info->in_place_pair = clap_abi::k_invalid_id;
        return true;
    }
    info->id = is_input ? k_input_id : k_output_id;
    copy_text(info->name, sizeof info->name,
              is_input ? instance.definition().input_port_name : instance.definition().output_port_name);
    info->flags = clap_abi::audio_port_is_main;
    info->in_place_pair = is_input ? k_output_id : k_input_id;
    return true;
}

constexpr clap_plugin_audio_ports_t k_audio_ports{on_main<audio_ports_count>, on_main<audio_ports_get>};

uint32_t layouts_count(const clap_plugin_t* plugin) {
    return static_cast<uint32_t>(self(plugin).definition().layouts.size());
}

bool layouts_get(const clap_plugin_t* plugin, uint32_t index, clap_audio_ports_config_t* config) {
    const auto layouts = self(plugin).definition().layouts;
    // An index past the definition's layouts, or a null config, is refused before anything is
    // written.
    if (index >= layouts.size() || config == nullptr) return false;
    const AudioLayout& layout = layouts[index];
    config->id = layout.id;
    copy_text(config->name, sizeof config->name, layout.name);
    // Example: a plug-in with a sidechain reports 2 input ports and 1 output port for every
    // layout, with the main pair at the layout's width.
    config->input_port_count = input_port_count(self(plugin).definition());
    config->output_port_count = 1;
    config->has_main_input = true;
    config->main_input_channel_count = layout.channels;
    config->main_input_port_type = layout.port_type;
    config->has_main_output = true;
    config->main_output_channel_count = layout.channels;
    config->main_output_port_type = layout.port_type;
    return true;
}

bool layouts_select(const clap_plugin_t* plugin, clap_id id) { return self(plugin).select_layout(id); }

constexpr clap_plugin_audio_ports_config_t k_audio_ports_config{on_main<layouts_count>, on_main<layouts_get>,
                                                                on_main<layouts_select>};

// ---- note ports

// The note input (id 0) and, for a plug-in that has one, the note output (id 1).
const char* note_port_name(const clap_plugin_t* plugin, bool is_input) {
    // A null name means that side has no note port; both the count and the port info go by it.
    const Definition& definition = self(plugin).definition();
    return is_input ? definition.note_input_name : definition.note_output_name;
}

// Example: a note input with no note output gives 1 input port and 0 output ports.
uint32_t note_ports_count(const clap_plugin_t* plugin, bool is_input) {
    return note_port_name(plugin, is_input) != nullptr ? 1 : 0;
}

bool note_ports_get(const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_note_port_info_t* info) {
    const char* name = note_port_name(plugin, is_input);
    if (index != 0 || name == nullptr || info == nullptr) return false;
    info->id = is_input ? 0 : 1;
    // The input accepts CLAP and MIDI events, the output sends only CLAP events, and both ports
    // prefer CLAP.
    info->supported_dialects =
        is_input ? clap_abi::note_dialect_clap | clap_abi::note_dialect_midi : clap_abi::note_dialect_clap;
    info->preferred_dialect = clap_abi::note_dialect_clap;
    copy_text(info->name, sizeof info->name, name);
    return true;
}

constexpr clap_plugin_note_ports_t k_note_ports{on_main<note_ports_count>, on_main<note_ports_get>};

// ---- params

uint32_t params_count(const clap_plugin_t* plugin) { return static_cast<uint32_t>(self(plugin).params().size()); }

bool params_get_info(const clap_plugin_t* plugin, uint32_t index, clap_param_info_t* info) {
    const auto params = self(plugin).params();
    if (index >= params.size() || info == nullptr) return false;
    // Every parameter spans 0 to to_host(1.0) on the host side; to_host maps a normalized value
    // into that range and from_host maps it back.
    const Param& param = *params[index];
    info->id = param.clap_id();
    info->flags = param.flags();
    // There is no cookie, so events from the host carry none and parameters are found by id.
    info->cookie = nullptr;
    copy_text(info->name, sizeof info->name, param.name());
    // An empty module path puts every parameter at the top level of the host's list.
    copy_text(info->module, sizeof info->module, "");
    info->min_value = 0.0;
    info->max_value = param.to_host(1.0);
    info->default_value = param.to_host(param.default_normalized());
    return true;
}

bool params_get_value(const clap_plugin_t* plugin, clap_id id, double* value) {
    const Param* param = self(plugin).find_param(id);
    if (param == nullptr || value == nullptr) return false;
    *value = param->to_host(param->unmodulated_normalized());
    return true;
}

bool params_value_to_text(const clap_plugin_t* plugin, clap_id id, double value, char* out, uint32_t capacity) {
    const Param* param = self(plugin).find_param(id);
    // from_host runs only for a known id; a host value that it turns into NaN is refused along
    // with the other failures.
    const double normalized = param != nullptr ? param->from_host(value) : 0.0;
    if (param == nullptr || out == nullptr || capacity == 0 || std::isnan(normalized)) return false;
    // text builds a string and may throw, so the copy runs under guarded and an exception becomes
    // false.
    return guarded(
        [&] {
            copy_text(out, capacity, param->text(normalized));
            return true;
        },
        false);
}

bool params_text_to_value(const clap_plugin_t* plugin, clap_id id, const char* text, double* value) {
    const Param* param = self(plugin).find_param(id);
    if (param == nullptr || text == nullptr || value == nullptr) return false;
    return guarded(
        [&] {
            // parse gives nullopt for text the parameter cannot read, and `value` is then left as
            // it was.
            const auto normalized = param->parse(text);
            if (normalized) *value = param->to_host(*normalized);
            return normalized.has_value();
        },
        false);
}

// This is the one params call allowed on the audio thread: the table checks for the audio thread
// while active and the main thread otherwise.
void params_flush(const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out) {
    self(plugin).flush_params(in, out);
}

constexpr clap_plugin_params_t k_params{on_main<params_count>,         on_main<params_get_info>,
                                        on_main<params_get_value>,     on_main<params_value_to_text>,
                                        on_main<params_text_to_value>, on_audio_if_active<params_flush>};

// ---- state, latency, tail, render

bool state_save(const clap_plugin_t* plugin, const clap_ostream_t* stream) {
    // A null stream is refused here, because Instance takes the stream by reference.
    if (stream == nullptr) return false;
    // Saving and loading build strings and may throw; guarded turns an exception into a failed
    // call.
    return guarded([&] { return self(plugin).save_state(*stream); }, false);
}

bool state_load(const clap_plugin_t* plugin, const clap_istream_t* stream) {
    if (stream == nullptr) return false;
    return guarded([&] { return self(plugin).load_state(*stream); }, false);
}

constexpr clap_plugin_state_t k_state{on_main<state_save>, on_main<state_load>};

uint32_t latency_get(const clap_plugin_t* plugin) { return self(plugin).latency(); }
constexpr clap_plugin_latency_t k_latency{on_main<latency_get>};

uint32_t tail_get(const clap_plugin_t* plugin) { return self(plugin).tail(); }
// Hosts may ask for the tail on either thread, so only that pair of threads is checked.
constexpr clap_plugin_tail_t k_tail{on_main_or_audio<tail_get>};

// Reports no hard real-time requirement, so the host is free to render offline.
bool render_hard_realtime(const clap_plugin_t*) { return false; }
bool render_set(const clap_plugin_t* plugin, clap_plugin_render_mode mode) {
    return self(plugin).set_render_mode(mode);
}
constexpr clap_plugin_render_t k_render{on_main<render_hard_realtime>, on_main<render_set>};

// ---- remote controls: no pages

uint32_t remote_controls_count(const clap_plugin_t*) { return 0; }
// Offered with no pages: the count is 0 and any page asked for is refused.
bool remote_controls_get(const clap_plugin_t*, uint32_t, clap_remote_controls_page_t*) { return false; }
constexpr clap_plugin_remote_controls_t k_remote_controls{on_main<remote_controls_count>, on_main<remote_controls_get>};

// ---- gui: an embedded editor that only resizes itself

Editor* editor_of(const clap_plugin_t* plugin) { return self(plugin).editor(); }

// api is checked for null before is_api_supported turns it into a string_view, where a null would
// be undefined.
bool gui_is_api_supported(const clap_plugin_t* plugin, const char* api, bool is_floating) {
    const Editor* editor = editor_of(plugin);
    return editor != nullptr && api != nullptr && editor->is_api_supported(api, is_floating);
}

// Always reports embedded, never floating, which is the one case is_api_supported accepts.
bool gui_get_preferred_api(const clap_plugin_t* plugin, const char** api, bool* is_floating) {
    const Editor* editor = editor_of(plugin);
    if (editor == nullptr || api == nullptr || is_floating == nullptr) return false;
    *api = editor->preferred_api();
    *is_floating = false;
    return true;
}

bool gui_create(const clap_plugin_t* plugin, const char* api, bool is_floating) {
    Editor* editor = editor_of(plugin);
    // The support check runs again here, so create never sees an api the editor does not support.
    if (editor == nullptr || api == nullptr || !editor->is_api_supported(api, is_floating)) return false;
    // create may allocate; an exception refuses the editor instead of reaching the host.
    return guarded([&] { return editor->create(api, is_floating); }, false);
}

void gui_destroy(const clap_plugin_t* plugin) {
    if (Editor* editor = editor_of(plugin)) editor->destroy();
}

bool gui_set_scale(const clap_plugin_t* plugin, double scale) {
    Editor* editor = editor_of(plugin);
    return editor != nullptr && editor->set_scale(scale);
}

bool gui_get_size(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height) {
    const Editor* editor = editor_of(plugin);
    // All three pointers are checked before anything is written, so a refused call leaves width
    // and height as they were.
    if (editor == nullptr || width == nullptr || height == nullptr) return false;
    const Size size = editor->size();
    *width = size.width;
    *height = size.height;
    return true;
}

// Fills can_resize: the host may not resize the editor, so resize hints and adjust_size are
// refused as well.
bool gui_refuse(const clap_plugin_t*) { return false; }
bool gui_get_resize_hints(const clap_plugin_t*, clap_gui_resize_hints_t*) { return false; }
bool gui_adjust_size(const clap_plugin_t*, uint32_t*, uint32_t*) { return false; }

bool gui_set_size(const clap_plugin_t* plugin, uint32_t width, uint32_t height) {
    Editor* editor = editor_of(plugin);
    // The result is the editor's own answer to the host's requested size.
    return editor != nullptr && editor->set_size({width, height});
}

bool gui_set_parent(const clap_plugin_t* plugin, const clap_window_t* window) {
    Editor* editor = editor_of(plugin);
    // window is checked before it is dereferenced, and an exception while attaching becomes false.
    if (editor == nullptr || window == nullptr) return false;
    return guarded([&] { return editor->set_parent(*window); }, false);
}

bool gui_set_transient(const clap_plugin_t*, const clap_window_t*) { return false; }
void gui_suggest_title(const clap_plugin_t*, const char*) {}

bool gui_show(const clap_plugin_t* plugin) {
    Editor* editor = editor_of(plugin);
    return editor != nullptr && editor->show();
}

bool gui_hide(const clap_plugin_t* plugin) {
    Editor* editor = editor_of(plugin);
    return editor != nullptr && editor->hide();
}

// The fields follow the order of clap_plugin_gui_t, and every call belongs on the main thread.
constexpr clap_plugin_gui_t k_gui{on_main<gui_is_api_supported>,
                                  on_main<gui_get_preferred_api>,
                                  on_main<gui_create>,
                                  on_main<gui_destroy>,
                                  on_main<gui_set_scale>,
                                  on_main<gui_get_size>,
                                  on_main<gui_refuse>,
                                  on_main<gui_get_resize_hints>,
                                  on_main<gui_adjust_size>,
                                  on_main<gui_set_size>,
                                  on_main<gui_set_parent>,
                                  on_main<gui_set_transient>,
                                  on_main<gui_suggest_title>,
                                  on_main<gui_show>,
                                  on_main<gui_hide>};

#if !defined(_WIN32)
// Built only off Windows, where both extensions are offered. Each event goes to the editor, or
// nowhere if there is no editor.
void timer_fired(const clap_plugin_t* plugin, clap_id timer_id) {
    if (Editor* editor = editor_of(plugin)) editor->on_timer(timer_id);
}
constexpr clap_plugin_timer_support_t k_timer_support{on_main<timer_fired>};

void fd_ready(const clap_plugin_t* plugin, int fd, uint32_t) {
    if (Editor* editor = editor_of(plugin)) editor->on_fd(fd);
}
constexpr clap_plugin_posix_fd_support_t k_posix_fd_support{on_main<fd_ready>};
#endif

// ---- the plug-in itself

// Checked once the host's extensions are known.
bool plugin_init(const clap_plugin_t* plugin) {
    const bool initialized = self(plugin).init();
    // In a debug build, aborts after init if init came on a thread other than the main thread;
    // release builds check nothing.
    check_thread(plugin, Rule::main, "init");
    return initialized;
}

// Deletes the Instance itself, so no later call may reach this handle.
void plugin_destroy(const clap_plugin_t* plugin) { delete &self(plugin); }

bool plugin_activate(const clap_plugin_t* plugin, double sample_rate, uint32_t min_frames, uint32_t max_frames) {
    // activate may allocate; an exception refuses the activation instead of crossing into the
    // host.
    return guarded([&] { return self(plugin).activate(sample_rate, min_frames, max_frames); }, false);
}

void plugin_deactivate(const clap_plugin_t* plugin) { self(plugin).deactivate(); }
// These three calls are not guarded, so whatever they reach must not throw.
bool plugin_start_processing(const clap_plugin_t* plugin) { return self(plugin).start_processing(); }
void plugin_stop_processing(const clap_plugin_t* plugin) { self(plugin).stop_processing(); }
void plugin_reset(const clap_plugin_t* plugin) { self(plugin).reset(); }

clap_process_status plugin_process(const clap_plugin_t* plugin, const clap_process_t* process) {
    // A null process is reported as an error rather than dereferenced.
    if (process == nullptr) return clap_abi::process_error;
    return self(plugin).process(*process);
}

// Left unwrapped because CLAP lets hosts ask from any thread, and the lookup reads only
// definition_ and constant tables.
const void* plugin_get_extension(const clap_plugin_t* plugin, const char* id) { return self(plugin).extension(id); }

void plugin_on_main_thread(const clap_plugin_t* plugin) {
    // The host's main-thread callback goes to the editor alone; without an editor it does nothing.
    if (Editor* editor = editor_of(plugin)) editor->on_main_thread();
}

}  // namespace

bool Instance::calling_thread_is(HostThread thread) const { return host_extensions_.on(thread, host_); }

clap_plugin_t make_clap_plugin(const clap_plugin_descriptor_t& descriptor, Instance* instance) {
    // plugin_data holds `instance`, and the descriptor is kept by address, so it must outlive the
    // plug-in.
    return {&descriptor,
            instance,
            plugin_init,
            on_main<plugin_destroy>,
            on_main<plugin_activate>,
            on_main<plugin_deactivate>,
            on_audio<plugin_start_processing>,
            on_audio<plugin_stop_processing>,
            on_audio<plugin_reset>,
            on_audio<plugin_process>,
            plugin_get_extension,  // any thread
            on_main<plugin_on_main_thread>};
}

// Every table is constant with static storage, so the returned pointer stays valid. gui is offered
// even when editor() is null; its calls then refuse or do nothing.
const void* Instance::extension(const char* id) const {
    if (id == nullptr) return nullptr;
    if (same(id, clap_abi::k_ext_audio_ports)) return &k_audio_ports;
    if (same(id, clap_abi::k_ext_audio_ports_config)) return &k_audio_ports_config;
    // Note ports are offered only when a note input or output is named, and preset load is offered
    // only with a preset catalog, under either of its ids.
    const bool note_ports = definition_.note_input_name != nullptr || definition_.note_output_name != nullptr;
    if (same(id, clap_abi::k_ext_note_ports) && note_ports) return &k_note_ports;
    if (same(id, clap_abi::k_ext_params)) return &k_params;
    if (same(id, clap_abi::k_ext_state)) return &k_state;
    if (same(id, clap_abi::k_ext_latency)) return &k_latency;
    if (same(id, clap_abi::k_ext_tail)) return &k_tail;
    if (same(id, clap_abi::k_ext_render)) return &k_render;
    if (same(id, clap_abi::k_ext_gui)) return &k_gui;
    if ((same(id, clap_abi::k_ext_preset_load) || same(id, clap_abi::k_ext_preset_load_draft)) &&
        definition_.presets != nullptr)
        return &k_preset_load;
    // All three remote-controls ids give the same empty table.
    if (same(id, clap_abi::k_ext_remote_controls) || same(id, clap_abi::k_ext_remote_controls_draft) ||
        same(id, clap_abi::k_ext_remote_controls_unversioned))
        return &k_remote_controls;
#if !defined(_WIN32)
    if (same(id, clap_abi::k_ext_timer_support)) return &k_timer_support;
    if (same(id, clap_abi::k_ext_posix_fd_support)) return &k_posix_fd_support;
#endif
    // Unknown ids get null, and so do the note and preset ids when their condition fails.
    return nullptr;
}

}  // namespace framework
