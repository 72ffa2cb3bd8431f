/*
 * Helpers shared by the preset tests. UserDataFolder gives a test an empty data folder through
 * XDG_DATA_HOME, into which write_text and gains_json put user preset files. load_preset goes
 * through the preset-load extension. factory_preset_texts pairs each discovered factory key with
 * its source file. sawtooth and render produce a steady stereo tone and run it through an
 * activated instance.
 */
#include "preset_support.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "vorel/tools/preset_discovery.hpp"

namespace vorel_test {

namespace fs = std::filesystem;

UserDataFolder::UserDataFolder(const std::string& name) : root_(fs::path(PRESET_TEST_DIR) / name) {
    // Clears leftovers of an earlier run under the same name before the test writes its own files.
    fs::remove_all(root_);
    fs::create_directories(root_);
    setenv("XDG_DATA_HOME", root_.c_str(), 1);
}

// Unsets the variable when the object goes out of scope; the folder and its files stay on disk.
UserDataFolder::~UserDataFolder() { unsetenv("XDG_DATA_HOME"); }

fs::path UserDataFolder::presets() const { return root_ / "Ostrel" / "Vorel" / "Presets"; }

void write_text(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Always writes all 32 harmonics with one decimal; keys outside 1 to 32 are ignored. For example
// {{1, 6.0f}} gives "[6.0,0.0,…,0.0]" with 31 zeros.
std::string gains_json(const std::map<int, float>& gains) {
    std::string text = "[";
    for (int k = 1; k <= 32; ++k) {
        const auto found = gains.find(k);
        char number[32];
        std::snprintf(number, sizeof number, "%.1f", found != gains.end() ? found->second : 0.0f);
        text += (k > 1 ? "," : "") + std::string(number);
    }
    return text + "]";
}

bool load_preset(test_host::TestPlugin& plugin, uint32_t location_kind, const char* location, const char* key) {
    const auto* preset_load = plugin.extension<clap_plugin_preset_load_t>(clap_abi::k_ext_preset_load);
    // Returns false without calling anything when the plug-in offers no preset-load extension.
    return preset_load != nullptr && preset_load->from_location(plugin.clap(), location_kind, location, key);
}

std::vector<std::pair<std::string, std::string>> factory_preset_texts() {
    std::vector<std::pair<std::string, std::string>> texts;
    const auto found = tools::discover_presets(entry());
    // A failed discovery yields an empty list, which callers catch with their size checks.
    if (!found) return texts;
    for (const tools::DiscoveredPreset& preset : found.value().presets) {
        // Only factory presets are read; user files in the data folder are skipped.
        if (preset.location_kind != clap_abi::preset_location_plugin) continue;
        std::ifstream in(fs::path(FACTORY_PRESET_DIR) / (preset.load_key + ".vorelpreset"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        texts.emplace_back(preset.load_key, text.str());
    }
    return texts;
}

test_host::Channels sawtooth(double frequency, double sample_rate, uint32_t frames) {
    std::vector<float> wave(frames);
    const double pi = std::acos(-1.0);
    for (uint32_t n = 0; n < frames; ++n) {
        double sum = 0.0;
        // Each harmonic has amplitude 1/k, and the sum is scaled by 0.25; at 55 Hz it runs to k =
        // 363, since 363 × 55 = 19965 and 364 × 55 = 20020.
        for (int k = 1; k * frequency < 20000.0; ++k) sum += std::sin(2.0 * pi * k * frequency * n / sample_rate) / k;
        wave[n] = static_cast<float>(0.25 * sum);
    }
    // Both channels carry the same wave.
    return {wave, wave};
}

test_host::Channels render(test_host::TestPlugin& plugin, const test_host::Channels& input) {
    constexpr uint32_t k_block = 512;
    // The output starts as a copy of the input so it already has the right size; each block then
    // overwrites its own span.
    test_host::Channels output = input;
    // If activation or start fails, the result is empty Channels rather than the copy.
    if (!plugin.activate(48000.0, k_block) || !plugin.start_processing()) return {};
    const uint32_t frames = static_cast<uint32_t>(input[0].size());
    for (uint32_t start = 0; start < frames; start += k_block) {
        // The last block may be shorter: 48000 frames are 93 blocks of 512 (47616 frames) and one
        // block of 384.
        const uint32_t count = std::min(k_block, frames - start);
        // Each block is copied out because process writes its result into the same buffers.
        test_host::Channels block = {{input[0].begin() + start, input[0].begin() + start + count},
                                     {input[1].begin() + start, input[1].begin() + start + count}};
        plugin.process(block, count);
        for (std::size_t c = 0; c < 2; ++c) std::copy(block[c].begin(), block[c].end(), output[c].begin() + start);
    }
    return output;
}

}  // namespace vorel_test
