// The C side of an instance: the clap_plugin_t callbacks and the plug-in
// extensions, each forwarding to Instance. Calls that may allocate are kept
// from throwing across the C boundary.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "instance.hpp"

namespace framework {
namespace {

Instance& self(const clap_plugin_t* plugin) { return Instance::of(plugin); }

bool same(const char* a, const char* b) { return a != nullptr && std::strcmp(a, b) == 0; }

// Copies `text` into a fixed CLAP text field, truncated and always terminated.
void copy_text(char* target, std::size_t capacity, std::string_view text) {
    if (capacity == 0) return;
    const std::size_t count = std::min(text.size(), capacity - 1);
    std::memcpy(target, text.data(), count);
    target[count] = '\0';
}

template <class Call, class Result>
Result guarded(Call call, Result on_failure) {
    try {
        return call();
    } catch (...) {
        return on_failure;
    }
}

// ---- audio ports and layouts

uint32_t audio_ports_count(const clap_plugin_t*, bool) { return 1; }

bool audio_ports_get(const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_audio_port_info_t* info) {
    if (index != 0 || info == nullptr) return false;
    const Instance& instance = self(plugin);
    const AudioLayout& layout = instance.layout();
    constexpr clap_id k_input_id = 0;
    constexpr clap_id k_output_id = 1;
    info->id = is_input ? k_input_id : k_output_id;
    copy_text(info->name, sizeof info->name,
              is_input ? instance.definition().input_port_name : instance.definition().output_port_name);
    info->flags = clap_abi::audio_port_is_main;
    info->channel_count = layout.channels;
    info->port_type = layout.port_type;
    info->in_place_pair = is_input ? k_output_id : k_input_id;
    return true;
}

constexpr clap_plugin_audio_ports_t k_audio_ports{audio_ports_count, audio_ports_get};

uint32_t layouts_count(const clap_plugin_t* plugin) {
    return static_cast<uint32_t>(self(plugin).definition().layouts.size());
}

bool layouts_get(const clap_plugin_t* plugin, uint32_t index, clap_audio_ports_config_t* config) {
    const auto layouts = self(plugin).definition().layouts;
    if (index >= layouts.size() || config == nullptr) return false;
    const AudioLayout& layout = layouts[index];
    config->id = layout.id;
    copy_text(config->name, sizeof config->name, layout.name);
    config->input_port_count = 1;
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

constexpr clap_plugin_audio_ports_config_t k_audio_ports_config{layouts_count, layouts_get, layouts_select};

// ---- note ports

uint32_t note_ports_count(const clap_plugin_t*, bool is_input) { return is_input ? 1 : 0; }

bool note_ports_get(const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_note_port_info_t* info) {
    if (index != 0 || !is_input || info == nullptr) return false;
    info->id = 0;
    info->supported_dialects = clap_abi::note_dialect_clap | clap_abi::note_dialect_midi;
    info->preferred_dialect = clap_abi::note_dialect_clap;
    copy_text(info->name, sizeof info->name, self(plugin).definition().note_input_name);
    return true;
}

constexpr clap_plugin_note_ports_t k_note_ports{note_ports_count, note_ports_get};

// ---- params

uint32_t params_count(const clap_plugin_t* plugin) { return static_cast<uint32_t>(self(plugin).params().size()); }

bool params_get_info(const clap_plugin_t* plugin, uint32_t index, clap_param_info_t* info) {
    const auto params = self(plugin).params();
    if (index >= params.size() || info == nullptr) return false;
    const Param& param = *params[index];
    info->id = param.clap_id();
    info->flags = param.flags();
    info->cookie = nullptr;
    copy_text(info->name, sizeof info->name, param.name());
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
    const double normalized = param != nullptr ? param->from_host(value) : 0.0;
    if (param == nullptr || out == nullptr || capacity == 0 || std::isnan(normalized)) return false;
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
            const auto normalized = param->parse(text);
            if (normalized) *value = param->to_host(*normalized);
            return normalized.has_value();
        },
        false);
}

void params_flush(const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out) {
    self(plugin).flush_params(in, out);
}

constexpr clap_plugin_params_t k_params{params_count,         params_get_info,      params_get_value,
                                        params_value_to_text, params_text_to_value, params_flush};

// ---- state, latency, tail, render

bool state_save(const clap_plugin_t* plugin, const clap_ostream_t* stream) {
    if (stream == nullptr) return false;
    return guarded([&] { return self(plugin).save_state(*stream); }, false);
}

bool state_load(const clap_plugin_t* plugin, const clap_istream_t* stream) {
    if (stream == nullptr) return false;
    return guarded([&] { return self(plugin).load_state(*stream); }, false);
}

constexpr clap_plugin_state_t k_state{state_save, state_load};

uint32_t latency_get(const clap_plugin_t* plugin) { return self(plugin).latency(); }
constexpr clap_plugin_latency_t k_latency{latency_get};

uint32_t tail_get(const clap_plugin_t* plugin) { return self(plugin).tail(); }
constexpr clap_plugin_tail_t k_tail{tail_get};

bool render_hard_realtime(const clap_plugin_t*) { return false; }
bool render_set(const clap_plugin_t* plugin, clap_plugin_render_mode mode) {
    return self(plugin).set_render_mode(mode);
}
constexpr clap_plugin_render_t k_render{render_hard_realtime, render_set};

// ---- remote controls: no pages

uint32_t remote_controls_count(const clap_plugin_t*) { return 0; }
bool remote_controls_get(const clap_plugin_t*, uint32_t, clap_remote_controls_page_t*) { return false; }
constexpr clap_plugin_remote_controls_t k_remote_controls{remote_controls_count, remote_controls_get};

// ---- gui: an embedded editor that only resizes itself

Editor* editor_of(const clap_plugin_t* plugin) { return self(plugin).editor(); }

bool gui_is_api_supported(const clap_plugin_t* plugin, const char* api, bool is_floating) {
    const Editor* editor = editor_of(plugin);
    return editor != nullptr && api != nullptr && editor->is_api_supported(api, is_floating);
}

bool gui_get_preferred_api(const clap_plugin_t* plugin, const char** api, bool* is_floating) {
    const Editor* editor = editor_of(plugin);
    if (editor == nullptr || api == nullptr || is_floating == nullptr) return false;
    *api = editor->preferred_api();
    *is_floating = false;
    return true;
}

bool gui_create(const clap_plugin_t* plugin, const char* api, bool is_floating) {
    Editor* editor = editor_of(plugin);
    if (editor == nullptr || api == nullptr || !editor->is_api_supported(api, is_floating)) return false;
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
    if (editor == nullptr || width == nullptr || height == nullptr) return false;
    const Size size = editor->size();
    *width = size.width;
    *height = size.height;
    return true;
}

bool gui_refuse(const clap_plugin_t*) { return false; }
bool gui_get_resize_hints(const clap_plugin_t*, clap_gui_resize_hints_t*) { return false; }
bool gui_adjust_size(const clap_plugin_t*, uint32_t*, uint32_t*) { return false; }

bool gui_set_size(const clap_plugin_t* plugin, uint32_t width, uint32_t height) {
    Editor* editor = editor_of(plugin);
    return editor != nullptr && editor->set_size({width, height});
}

bool gui_set_parent(const clap_plugin_t* plugin, const clap_window_t* window) {
    Editor* editor = editor_of(plugin);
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

constexpr clap_plugin_gui_t k_gui{gui_is_api_supported,
                                  gui_get_preferred_api,
                                  gui_create,
                                  gui_destroy,
                                  gui_set_scale,
                                  gui_get_size,
                                  gui_refuse,
                                  gui_get_resize_hints,
                                  gui_adjust_size,
                                  gui_set_size,
                                  gui_set_parent,
                                  gui_set_transient,
                                  gui_suggest_title,
                                  gui_show,
                                  gui_hide};

#if !defined(_WIN32)
void timer_fired(const clap_plugin_t* plugin, clap_id timer_id) {
    if (Editor* editor = editor_of(plugin)) editor->on_timer(timer_id);
}
constexpr clap_plugin_timer_support_t k_timer_support{timer_fired};

void fd_ready(const clap_plugin_t* plugin, int fd, uint32_t) {
    if (Editor* editor = editor_of(plugin)) editor->on_fd(fd);
}
constexpr clap_plugin_posix_fd_support_t k_posix_fd_support{fd_ready};
#endif

// ---- the plug-in itself

bool plugin_init(const clap_plugin_t* plugin) { return self(plugin).init(); }

void plugin_destroy(const clap_plugin_t* plugin) { delete &self(plugin); }

bool plugin_activate(const clap_plugin_t* plugin, double sample_rate, uint32_t min_frames, uint32_t max_frames) {
    return guarded([&] { return self(plugin).activate(sample_rate, min_frames, max_frames); }, false);
}

void plugin_deactivate(const clap_plugin_t* plugin) { self(plugin).deactivate(); }
bool plugin_start_processing(const clap_plugin_t* plugin) { return self(plugin).start_processing(); }
void plugin_stop_processing(const clap_plugin_t* plugin) { self(plugin).stop_processing(); }
void plugin_reset(const clap_plugin_t* plugin) { self(plugin).reset(); }

clap_process_status plugin_process(const clap_plugin_t* plugin, const clap_process_t* process) {
    if (process == nullptr) return clap_abi::process_error;
    return self(plugin).process(*process);
}

const void* plugin_get_extension(const clap_plugin_t* plugin, const char* id) { return self(plugin).extension(id); }

void plugin_on_main_thread(const clap_plugin_t* plugin) {
    if (Editor* editor = editor_of(plugin)) editor->on_main_thread();
}

}  // namespace

clap_plugin_t make_clap_plugin(const clap_plugin_descriptor_t& descriptor, Instance* instance) {
    return {&descriptor,
            instance,
            plugin_init,
            plugin_destroy,
            plugin_activate,
            plugin_deactivate,
            plugin_start_processing,
            plugin_stop_processing,
            plugin_reset,
            plugin_process,
            plugin_get_extension,
            plugin_on_main_thread};
}

const void* Instance::extension(const char* id) const {
    if (id == nullptr) return nullptr;
    if (same(id, clap_abi::k_ext_audio_ports)) return &k_audio_ports;
    if (same(id, clap_abi::k_ext_audio_ports_config)) return &k_audio_ports_config;
    if (same(id, clap_abi::k_ext_note_ports) && definition_.note_input_name != nullptr) return &k_note_ports;
    if (same(id, clap_abi::k_ext_params)) return &k_params;
    if (same(id, clap_abi::k_ext_state)) return &k_state;
    if (same(id, clap_abi::k_ext_latency)) return &k_latency;
    if (same(id, clap_abi::k_ext_tail)) return &k_tail;
    if (same(id, clap_abi::k_ext_render)) return &k_render;
    if (same(id, clap_abi::k_ext_gui)) return &k_gui;
    if ((same(id, clap_abi::k_ext_preset_load) || same(id, clap_abi::k_ext_preset_load_draft)) &&
        definition_.presets != nullptr)
        return &k_preset_load;
    if (same(id, clap_abi::k_ext_remote_controls) || same(id, clap_abi::k_ext_remote_controls_draft) ||
        same(id, clap_abi::k_ext_remote_controls_unversioned))
        return &k_remote_controls;
#if !defined(_WIN32)
    if (same(id, clap_abi::k_ext_timer_support)) return &k_timer_support;
    if (same(id, clap_abi::k_ext_posix_fd_support)) return &k_posix_fd_support;
#endif
    return nullptr;
}

}  // namespace framework
