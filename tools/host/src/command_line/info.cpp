/*
 * Prints, for each plug-in the file's factory lists, its descriptor and then what a created
 * instance reports: the known extensions it answers, audio port configurations, audio and note
 * ports, latency at three sample rates, and parameters. print_info walks the factory by index and
 * creates one Plugin per index through Plugin::create; the first failed creation ends the command
 * with that failure, after earlier plug-ins have already been printed. The helpers read the
 * instance through its extensions() table and print nothing when an extension is absent.
 * print_latencies is the only step that changes the instance, activating and deactivating it once
 * per rate.
 */
#include "command_line/commands.hpp"

#include <cstdio>
#include <cstring>
#include <string>

#include "command_line/table.hpp"
#include "session/params.hpp"
#include "session/plugin.hpp"

namespace host {
namespace {

// The sample rates at which the latency is reported.
constexpr double k_latency_rates[] = {44100.0, 48000.0, 96000.0};
// Passed only as the maximum frame count to activate in print_latencies, with 1 as the minimum.
constexpr uint32_t k_info_max_frames = 512;

// Plug-in extensions worth knowing about, asked for by id.
constexpr const char* k_known_extensions[] = {
    "clap.audio-ports",
    "clap.audio-ports-config",
    "clap.note-ports",
    "clap.params",
    "clap.state",
    "clap.latency",
    "clap.tail",
    "clap.render",
    "clap.gui",
    "clap.remote-controls/2",
    "clap.remote-controls.draft/2",
    "clap.voice-info",
    "clap.note-name",
    "clap.timer-support",
    "clap.posix-fd-support",
    "clap.thread-pool",
    "clap.preset-load",
    "clap.audio-ports-activation/2",
};

// A null field prints as (null) without quotes, so a missing descriptor string stays distinct from
// an empty one, which prints as "".
std::string quoted(const char* text) { return text == nullptr ? "(null)" : "\"" + std::string(text) + "\""; }

// Name buffers filled by the plug-in need not end in a NUL; strnlen stops at capacity, so a
// completely filled buffer gives capacity characters instead of a read past its end.
std::string fixed_text(const char* text, std::size_t capacity) { return std::string(text, strnlen(text, capacity)); }

// Major 1, minor 2, revision 0 gives "1.2.0".
std::string version_text(const clap_version_t& v) {
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.revision);
}

// Count 2 with port type "stereo" gives count_text's text for 2 channels followed by " (stereo)";
// a null port type adds nothing.
std::string channels_text(uint32_t count, const char* port_type) {
    return count_text(count, "channel") + (port_type != nullptr ? " (" + std::string(port_type) + ")" : "");
}

// The ABI's invalid id means a port has no in-place partner, so it prints "none" rather than the
// raw number.
std::string id_text(clap_id id) { return id == clap_abi::k_invalid_id ? "none" : std::to_string(id); }

void print_descriptor(const clap_plugin_descriptor_t& d) {
    std::printf("  id: %s\n", quoted(d.id).c_str());
    std::printf("  name: %s\n", quoted(d.name).c_str());
    std::printf("  vendor: %s\n", quoted(d.vendor).c_str());
    std::printf("  url: %s\n", quoted(d.url).c_str());
    std::printf("  manual url: %s\n", quoted(d.manual_url).c_str());
    std::printf("  support url: %s\n", quoted(d.support_url).c_str());
    std::printf("  version: %s\n", quoted(d.version).c_str());
    std::printf("  description: %s\n", quoted(d.description).c_str());
    std::string features;
    // Stops at the first null entry; a null features array leaves the line empty after
    // "features:".
    for (const char* const* f = d.features; f != nullptr && *f != nullptr; ++f) {
        features += (features.empty() ? "" : ", ") + quoted(*f);
    }
    std::printf("  features: %s\n", features.c_str());
    std::printf("  clap version: %s\n", version_text(d.clap_version).c_str());
}

// Asks for each id in k_known_extensions in list order and prints, space-separated, those that
// return a non-null pointer; extensions missing from the list are never asked for.
void print_extensions(const Plugin& plugin) {
    std::string answered;
    for (const char* id : k_known_extensions) {
        if (plugin.extension(id) != nullptr) answered += std::string(answered.empty() ? "" : " ") + id;
    }
    std::printf("  extensions: %s\n", answered.c_str());
}

// Prints nothing when the instance lacks the audio-ports-config extension.
void print_port_configs(const Plugin& plugin) {
    const clap_plugin_audio_ports_config_t* configs = plugin.extensions().audio_ports_config;
    if (configs == nullptr) return;
    const uint32_t count = configs->count(&plugin.clap());
    std::printf("  audio port configurations: %u\n", count);
    for (uint32_t i = 0; i < count; ++i) {
        clap_audio_ports_config_t c{};
        // A configuration the plug-in refuses to fill is skipped, but its index still counts, so
        // the printed indices can have gaps.
        if (!configs->get(&plugin.clap(), i, &c)) continue;
        std::printf(
            "    %u: id %u \"%s\": %s, %s, main input %s, main output %s\n", i, c.id,
            fixed_text(c.name, sizeof c.name).c_str(), count_text(c.input_port_count, "input port").c_str(),
            count_text(c.output_port_count, "output port").c_str(),
            c.has_main_input ? channels_text(c.main_input_channel_count, c.main_input_port_type).c_str() : "none",
            c.has_main_output ? channels_text(c.main_output_channel_count, c.main_output_port_type).c_str() : "none");
    }
}

// Names the set bits in a fixed order, joined by commas, and ignores other bits; main plus 64-bit
// support gives "main,64-bit", and no known bit gives "-".
std::string port_flags_text(uint32_t flags) {
    std::string out;
    if (flags & clap_abi::audio_port_is_main) out += "main";
    if (flags & clap_abi::audio_port_supports_64bits) out += std::string(out.empty() ? "" : ",") + "64-bit";
    if (flags & clap_abi::audio_port_prefers_64bits) out += std::string(out.empty() ? "" : ",") + "prefers-64-bit";
    if (flags & clap_abi::audio_port_requires_common_sample_size) {
        out += std::string(out.empty() ? "" : ",") + "common-sample-size";
    }
    return out.empty() ? "-" : out;
}

void print_audio_ports(const Plugin& plugin) {
    const clap_plugin_audio_ports_t* ports = plugin.extensions().audio_ports;
    if (ports == nullptr) return;
    std::printf("  audio ports:\n");
    // Inputs are printed before outputs; each side asks the plug-in for its own count.
    for (bool is_input : {true, false}) {
        const char* side = is_input ? "input" : "output";
        const uint32_t count = ports->count(&plugin.clap(), is_input);
        // An empty side prints "none" once, and the loop below then runs zero times.
        if (count == 0) std::printf("    %s: none\n", side);
        for (uint32_t i = 0; i < count; ++i) {
            clap_audio_port_info_t p{};
            // A port the plug-in refuses to describe is skipped, leaving a gap in the printed
            // indices.
            if (!ports->get(&plugin.clap(), i, is_input, &p)) continue;
            std::printf("    %s %u: id %u \"%s\", %s, flags %s, in-place pair %s\n", side, i, p.id,
                        fixed_text(p.name, sizeof p.name).c_str(), channels_text(p.channel_count, p.port_type).c_str(),
                        port_flags_text(p.flags).c_str(), id_text(p.in_place_pair).c_str());
        }
    }
}

// Serves both the supported mask and the single preferred dialect; clap plus midi gives
// "clap,midi", and a value with no known bit gives "-".
std::string dialects_text(uint32_t dialects) {
    static constexpr std::pair<uint32_t, const char*> k_names[] = {{clap_abi::note_dialect_clap, "clap"},
                                                                   {clap_abi::note_dialect_midi, "midi"},
                                                                   {clap_abi::note_dialect_midi_mpe, "midi-mpe"},
                                                                   {clap_abi::note_dialect_midi2, "midi2"}};
    std::string out;
    for (const auto& [bit, name] : k_names) {
        if (dialects & bit) out += std::string(out.empty() ? "" : ",") + name;
    }
    return out.empty() ? "-" : out;
}

// Same walk as print_audio_ports, printing each note port's supported and preferred dialects.
void print_note_ports(const Plugin& plugin) {
    const clap_plugin_note_ports_t* ports = plugin.extensions().note_ports;
    if (ports == nullptr) return;
    std::printf("  note ports:\n");
    for (bool is_input : {true, false}) {
        const char* side = is_input ? "input" : "output";
        const uint32_t count = ports->count(&plugin.clap(), is_input);
        if (count == 0) std::printf("    %s: none\n", side);
        for (uint32_t i = 0; i < count; ++i) {
            clap_note_port_info_t p{};
            if (!ports->get(&plugin.clap(), i, is_input, &p)) continue;
            std::printf("    %s %u: id %u \"%s\", dialects %s, preferred %s\n", side, i, p.id,
                        fixed_text(p.name, sizeof p.name).c_str(), dialects_text(p.supported_dialects).c_str(),
                        dialects_text(p.preferred_dialect).c_str());
        }
    }
}

// At each rate the instance is activated with frame counts from 1 to k_info_max_frames, its
// latency is read only while activation holds, and deactivate is called after every attempt,
// including a refused one, before the next rate is tried.
void print_latencies(Plugin& plugin) {
    std::printf("  latency:\n");
    for (double rate : k_latency_rates) {
        const tools::Status active = plugin.activate(rate, 1, k_info_max_frames);
        if (active) {
            std::printf("    %.0f Hz: %u samples\n", rate, plugin.latency());
        } else {
            std::printf("    %.0f Hz: activation refused\n", rate);
        }
        plugin.deactivate();
    }
}

// The count line prints even when it is zero; the table follows only for a non-empty list. An
// empty module shows "-", and a default value the plug-in cannot put into text shows "(no text)".
void print_params(const Plugin& plugin) {
    const std::vector<ParamInfo> params = param_infos(plugin);
    std::printf("  parameters: %zu\n", params.size());
    if (params.empty()) return;
    Table table({"index", "id", "name", "module", "min", "max", "default", "default text", "flags"});
    for (std::size_t i = 0; i < params.size(); ++i) {
        const ParamInfo& p = params[i];
        table.add({std::to_string(i), std::to_string(p.id), p.name, p.module.empty() ? "-" : p.module,
                   number_text(p.min), number_text(p.max), number_text(p.default_value),
                   value_text(plugin, p.id, p.default_value).value_or("(no text)"), flag_names(p.flags)});
    }
    table.print(stdout, "    ");
}

}  // namespace

tools::Status print_info(const tools::PluginFile& file, tools::HostContext& host) {
    const clap_plugin_factory_t& factory = file.factory();
    const uint32_t count = factory.get_plugin_count(&factory);
    std::printf("file: %s\n", file.path().c_str());
    std::printf("clap version: %s\n", version_text(file.entry().clap_version).c_str());
    std::printf("plug-ins: %u\n", count);
    for (uint32_t i = 0; i < count; ++i) {
        const clap_plugin_descriptor_t* descriptor = factory.get_plugin_descriptor(&factory, i);
        // A null descriptor skips that index silently, so printed plug-in numbers remain factory
        // indices.
        if (descriptor == nullptr) continue;
        std::printf("\nplug-in %u\n", i);
        print_descriptor(*descriptor);
        tools::Outcome<std::unique_ptr<Plugin>> plugin = Plugin::create(file, host, i);
        // A failed creation stops the loop, so later plug-ins in the file are not printed.
        if (!plugin) return plugin.failure();
        print_extensions(*plugin.value());
        print_port_configs(*plugin.value());
        print_audio_ports(*plugin.value());
        print_note_ports(*plugin.value());
        print_latencies(*plugin.value());
        print_params(*plugin.value());
    }
    return tools::Done{};
}

}  // namespace host
