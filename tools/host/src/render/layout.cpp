/*
 * Picks an audio-ports configuration for the plug-in and reshapes interleaved samples to fit it.
 * select_layout turns the choice into a channel count and scans the plug-in's configurations for
 * the first whose main input has that count. It selects that configuration, then reads the
 * resulting channel counts back from the main ports. Without a matching configuration, a forced
 * mono or stereo choice fails, while MatchFile keeps the plug-in's current layout under the name
 * "default".
 */
#include "render/layout.hpp"

#include <cstring>
#include <optional>

namespace host {
namespace {

constexpr float k_stereo_to_mono = 0.5f;

std::optional<clap_audio_ports_config_t> config_with_input(const Plugin& plugin, uint32_t channels) {
    const clap_plugin_audio_ports_config_t* configs = plugin.extensions().audio_ports_config;
    if (configs == nullptr) return std::nullopt;
    const uint32_t count = configs->count(&plugin.clap());
    for (uint32_t i = 0; i < count; ++i) {
        clap_audio_ports_config_t config{};
        // Entries the plug-in fails to report are skipped, and the first matching index wins.
        if (configs->get(&plugin.clap(), i, &config) && config.has_main_input &&
            config.main_input_channel_count == channels) {
            return config;
        }
    }
    return std::nullopt;
}

uint32_t wanted_channels(LayoutChoice choice, uint32_t file_channels) {
    switch (choice) {
        case LayoutChoice::Mono: return 1;
        case LayoutChoice::Stereo: return 2;
        case LayoutChoice::MatchFile: break;
    }
    return file_channels;
}

tools::Outcome<Layout> current_layout(const Plugin& plugin, std::string name) {
    Layout layout{std::move(name), main_port_channels(plugin, true), main_port_channels(plugin, false)};
    // Both sides are required, because a layout missing either one leaves the render nothing to
    // feed or nothing to collect.
    if (layout.input_channels == 0 || layout.output_channels == 0) {
        return tools::fail("the plug-in has no main audio input and output");
    }
    return layout;
}

}  // namespace

uint32_t main_port_channels(const Plugin& plugin, bool is_input) {
    const clap_plugin_audio_ports_t* ports = plugin.extensions().audio_ports;
    if (ports == nullptr || ports->count(&plugin.clap(), is_input) == 0) return 0;
    clap_audio_port_info_t info{};
    // Port index 0 is taken as the main port.
    if (!ports->get(&plugin.clap(), 0, is_input, &info)) return 0;
    return info.channel_count;
}

tools::Outcome<Layout> select_layout(const Plugin& plugin, LayoutChoice choice, uint32_t file_channels) {
    const uint32_t wanted = wanted_channels(choice, file_channels);
    const std::optional<clap_audio_ports_config_t> config = config_with_input(plugin, wanted);
    if (!config) {
        if (choice != LayoutChoice::MatchFile) {
            return tools::fail("the plug-in has no " + std::string(wanted == 1 ? "mono" : "stereo") + " layout");
        }
        return current_layout(plugin, "default");
    }
    if (!plugin.extensions().audio_ports_config->select(&plugin.clap(), config->id)) {
        return tools::fail("the plug-in refused its layout \"" + std::string(config->name) + "\"");
    }
    // The name is bounded by its array size, so a name with no terminator still gives a finite
    // string.
    return current_layout(plugin, std::string(config->name, strnlen(config->name, sizeof config->name)));
}

std::vector<float> fit_channels(const std::vector<float>& samples, uint32_t from, uint32_t to) {
    if (from == to) return samples;
    // A trailing partial frame is dropped. Example: the stereo frame (0.2, 0.6) becomes mono 0.4,
    // and mono 0.3 becomes stereo (0.3, 0.3).
    const std::size_t frames = samples.size() / from;
    std::vector<float> out(frames * to);
    for (std::size_t f = 0; f < frames; ++f) {
        const float* in = &samples[f * from];
        float* o = &out[f * to];
        if (from == 1) {
            for (uint32_t c = 0; c < to; ++c) o[c] = in[0];
        } else {
            o[0] = (in[0] + in[1]) * k_stereo_to_mono;
        }
    }
    return out;
}

}  // namespace host
