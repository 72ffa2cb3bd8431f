// A minimal CLAP plug-in for testing the host itself: a delay of k_latency
// frames in a stereo or mono layout that adds a unit impulse to the output at
// the frame of every note-on it receives, so event timing can be checked
// exactly. Built in variants that refuse at one step of the lifecycle
// (PROBE_REFUSE: 1 entry init, 2 plug-in init, 3 activate) or that go wrong
// (4: a NaN output sample in every 50th block).
#include <algorithm>
#include <cstring>
#include <vector>

#include "clap_abi/clap.hpp"

#ifndef PROBE_REFUSE
// PROBE_REFUSE is fixed at compile time, so each refusing or faulty variant is a separate library,
// and the default 0 builds the well-behaved probe.
#define PROBE_REFUSE 0
#endif

namespace {

// One value serves as both the length of each channel's delay ring and the latency the probe
// reports, so a host that compensates correctly sees input frame n at output frame n + 10.
constexpr uint32_t k_latency = 10;
constexpr const char* k_id = "test.vorel.probe";
constexpr const char* k_features[] = {"audio-effect", nullptr};

const clap_plugin_descriptor_t k_descriptor{
    clap_abi::k_version,      k_id,      "Probe", "Vorel tests", "", nullptr, nullptr, "1.0.0",
    "Delays and marks notes", k_features};

// Per-instance state, reached through plugin_data. channels is set by config_select and read by
// activate, which sizes ring to that many vectors of k_latency samples. ring_at is one read/write
// position shared by all channels. blocks counts process calls only in variant 4.
struct Probe {
    clap_plugin_t clap{};
    uint32_t channels = 2;
    std::vector<std::vector<float>> ring;
    uint32_t ring_at = 0;
    uint32_t blocks = 0;
};

// plugin_data is set to the owning Probe in factory_create, so this cast recovers it from any
// callback's plugin pointer.
Probe& probe(const clap_plugin_t* p) { return *static_cast<Probe*>(p->plugin_data); }

uint32_t config_count(const clap_plugin_t*) { return 2; }

// Configuration index 0 is stereo and 1 is mono, and each config's id equals its index, so
// config_select can take the same number back.
bool config_get(const clap_plugin_t*, uint32_t index, clap_audio_ports_config_t* c) {
    if (index > 1) return false;
    const uint32_t channels = index == 0 ? 2 : 1;
    const char* type = index == 0 ? clap_abi::k_port_stereo : clap_abi::k_port_mono;
    *c = {};
    c->id = index;
    std::strcpy(c->name, index == 0 ? "Stereo" : "Mono");
    c->input_port_count = 1;
    c->output_port_count = 1;
    c->has_main_input = true;
    c->main_input_channel_count = channels;
    c->main_input_port_type = type;
    c->has_main_output = true;
    c->main_output_channel_count = channels;
    c->main_output_port_type = type;
    return true;
}

// Only the channel count changes here; the ring keeps its old shape until the next activate
// reallocates it.
bool config_select(const clap_plugin_t* p, clap_id id) {
    if (id > 1) return false;
    probe(p).channels = id == 0 ? 2 : 1;
    return true;
}

uint32_t ports_count(const clap_plugin_t*, bool) { return 1; }

// There is one main port each way: the input's id is 0 and the output's id is 1. The channel count
// and port type follow whichever configuration was selected last.
bool ports_get(const clap_plugin_t* p, uint32_t index, bool is_input, clap_audio_port_info_t* info) {
    if (index != 0) return false;
    *info = {};
    info->id = is_input ? 0 : 1;
    std::strcpy(info->name, is_input ? "In" : "Out");
    info->flags = clap_abi::audio_port_is_main;
    info->channel_count = probe(p).channels;
    info->port_type = probe(p).channels == 2 ? clap_abi::k_port_stereo : clap_abi::k_port_mono;
    info->in_place_pair = clap_abi::k_invalid_id;
    return true;
}

// One note input and no note output, so the host has a place to send the note-ons that process
// marks.
uint32_t note_ports_count(const clap_plugin_t*, bool is_input) { return is_input ? 1 : 0; }

bool note_ports_get(const clap_plugin_t*, uint32_t index, bool is_input, clap_note_port_info_t* info) {
    if (index != 0 || !is_input) return false;
    *info = {};
    info->supported_dialects = clap_abi::note_dialect_clap;
    info->preferred_dialect = clap_abi::note_dialect_clap;
    std::strcpy(info->name, "Notes");
    return true;
}

uint32_t latency_get(const clap_plugin_t*) { return k_latency; }

const clap_plugin_audio_ports_config_t k_configs{config_count, config_get, config_select};
const clap_plugin_audio_ports_t k_ports{ports_count, ports_get};
const clap_plugin_note_ports_t k_note_ports{note_ports_count, note_ports_get};
const clap_plugin_latency_t k_latency_ext{latency_get};

// Variant 2 fails instance init, after the entry and factory have already succeeded.
bool plugin_init(const clap_plugin_t*) { return PROBE_REFUSE != 2; }

// The clap_plugin_t lives inside the Probe, so the pointer the host holds is dangling once this
// returns.
void plugin_destroy(const clap_plugin_t* p) { delete &probe(p); }

// Variant 3 refuses here. Otherwise every channel's delay line starts as k_latency zeros. The
// sample rate and block sizes are ignored, because the delay is counted in frames.
bool plugin_activate(const clap_plugin_t* p, double, uint32_t, uint32_t) {
    if (PROBE_REFUSE == 3) return false;
    Probe& self = probe(p);
    self.ring.assign(self.channels, std::vector<float>(k_latency, 0.0f));
    self.ring_at = 0;
    return true;
}

// Like activation, a reset clears the delay line: nothing played before it comes out after it.
void plugin_reset(const clap_plugin_t* p) {
    Probe& self = probe(p);
    for (std::vector<float>& channel : self.ring) std::fill(channel.begin(), channel.end(), 0.0f);
    self.ring_at = 0;
}

// A single no-op serves the deinit, deactivate, stop-processing and on-main-thread slots.
void plugin_nothing(const clap_plugin_t*) {}
bool plugin_start(const clap_plugin_t*) { return true; }

// Each frame outputs the sample stored k_latency frames ago and stores this frame's input plus one
// for every note-on due at or before it. For example, a note-on with time 3 adds 1 to input frame
// 3, which comes out 10 frames later, possibly in a later block. Events are taken in list order,
// so they must be sorted by time.
clap_process_status plugin_process(const clap_plugin_t* p, const clap_process_t* process) {
    Probe& self = probe(p);
    const uint32_t events = process->in_events->size(process->in_events);
    uint32_t next = 0;
    for (uint32_t i = 0; i < process->frames_count; ++i) {
        float mark = 0.0f;
        while (next < events) {
            const clap_event_header_t* e = process->in_events->get(process->in_events, next);
            // A later event belongs to a later frame, so it stays pending until the loop reaches
            // that frame.
            if (e->time > i) break;
            if (e->type == clap_abi::event_note_on) mark += 1.0f;
            ++next;
        }
        for (uint32_t c = 0; c < self.channels; ++c) {
            // The slot is read before it is overwritten, and that read-then-write is what makes
            // the delay: ring_at cycles through 0 to 9.
            float& slot = self.ring[c][self.ring_at];
            process->audio_outputs[0].data32[c][i] = slot;
            slot = process->audio_inputs[0].data32[c][i] + mark;
        }
        // ring_at persists between calls, so the delay runs on unbroken whatever the block sizes
        // are.
        self.ring_at = (self.ring_at + 1) % k_latency;
    }
    // The && short-circuits, so blocks only counts in variant 4. On the 50th, 100th, … call, the
    // first output sample of channel 0 becomes NaN after the delay line has written it. The
    // frame-count check keeps an empty block from being indexed.
    if (PROBE_REFUSE == 4 && ++self.blocks % 50 == 0 && process->frames_count > 0) {
        process->audio_outputs[0].data32[0][0] = __builtin_nanf("");
    }
    return clap_abi::process_continue;
}

// Only these four extensions are offered; any other id, such as state or parameters, gets nullptr.
const void* plugin_extension(const clap_plugin_t*, const char* id) {
    if (std::strcmp(id, clap_abi::k_ext_audio_ports_config) == 0) return &k_configs;
    if (std::strcmp(id, clap_abi::k_ext_audio_ports) == 0) return &k_ports;
    if (std::strcmp(id, clap_abi::k_ext_note_ports) == 0) return &k_note_ports;
    if (std::strcmp(id, clap_abi::k_ext_latency) == 0) return &k_latency_ext;
    return nullptr;
}

uint32_t factory_count(const clap_plugin_factory_t*) { return 1; }

const clap_plugin_descriptor_t* factory_descriptor(const clap_plugin_factory_t*, uint32_t index) {
    return index == 0 ? &k_descriptor : nullptr;
}

// Instances are made only for the probe's own id; the host pointer is not kept.
const clap_plugin_t* factory_create(const clap_plugin_factory_t*, const clap_host_t*, const char* id) {
    if (std::strcmp(id, k_id) != 0) return nullptr;
    auto* self = new Probe;
    // Positional initialisation in clap_plugin_t's field order: descriptor, plugin_data, init,
    // destroy, activate, deactivate, start, stop, reset, process, get_extension, on_main_thread.
    self->clap = {&k_descriptor, self,           plugin_init,  plugin_destroy, plugin_activate,  plugin_nothing,
                  plugin_start,  plugin_nothing, plugin_reset, plugin_process, plugin_extension, plugin_nothing};
    return &self->clap;
}

const clap_plugin_factory_t k_factory{factory_count, factory_descriptor, factory_create};

// Variant 1 fails at the very first step, before any factory is requested.
bool entry_init(const char*) { return PROBE_REFUSE != 1; }
void entry_deinit() {}
// Only the plug-in factory is offered; any other factory id gets nullptr.
const void* entry_factory(const char* id) {
    return std::strcmp(id, clap_abi::k_plugin_factory_id) == 0 ? &k_factory : nullptr;
}

}  // namespace

// This exported symbol is what makes the library a CLAP plug-in, as opposed to no_entry.cpp.
extern "C" CLAP_ABI_EXPORT const clap_plugin_entry_t clap_entry{clap_abi::k_version, entry_init, entry_deinit,
                                                                entry_factory};
