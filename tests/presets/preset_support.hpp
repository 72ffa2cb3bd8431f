#pragma once
// What the preset tests share: a user data folder of their own, preset files,
// loading through the preset-load extension, and rendering a steady tone.
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vorel_fixture.hpp"

namespace vorel_test {

// Points the per-user data folder (XDG_DATA_HOME) at an empty folder of the
// build tree for the test's life.
class UserDataFolder {
public:
    explicit UserDataFolder(const std::string& name);
    ~UserDataFolder();
    UserDataFolder(const UserDataFolder&) = delete;
    UserDataFolder& operator=(const UserDataFolder&) = delete;

    // Where the plug-in keeps the user's presets.
    std::filesystem::path presets() const;

private:
    std::filesystem::path root_;
};

void write_text(const std::filesystem::path& path, const std::string& text);

// The JSON text of 32 gains: 0 dB but for {harmonic, dB} pairs.
std::string gains_json(const std::map<int, float>& gains);

// Through clap.preset-load on the main thread.
bool load_preset(test_host::TestPlugin& plugin, uint32_t location_kind, const char* location, const char* key);

// Every factory preset discovery reports, by load key, with its source file's text.
std::vector<std::pair<std::string, std::string>> factory_preset_texts();

// A stereo sawtooth of `frequency` with every harmonic below 20 kHz.
test_host::Channels sawtooth(double frequency, double sample_rate, uint32_t frames);

// Activates at 48 kHz and processes `input` in blocks of 512; the output.
test_host::Channels render(test_host::TestPlugin& plugin, const test_host::Channels& input);

}  // namespace vorel_test
