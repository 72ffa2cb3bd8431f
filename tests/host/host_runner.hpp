#pragma once
// Running vorel-host as a child process and handling the files it reads and writes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "offline/wav.hpp"

namespace host_test {

struct Run {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Runs the command (program and arguments, each passed through unchanged).
Run run(const std::vector<std::string>& command);

// An empty folder of the build tree for one test's files.
std::filesystem::path work_dir(const std::string& name);

std::vector<uint8_t> file_bytes(const std::filesystem::path& path);
void write_wav_file(const std::filesystem::path& path, const offline::WavData& wav);
// The WAV at path; a failed test and empty data when it cannot be read.
offline::WavData read_wav_file(const std::filesystem::path& path);

offline::WavData silence(uint16_t channels, uint32_t sample_rate, std::size_t frames);
// A mono bass-like test tone: a decaying saw at 55 Hz with some noise.
offline::WavData bass_tone(uint32_t sample_rate, std::size_t frames);

// True when err is exactly one line starting with "vorel-host: ".
bool is_one_error_line(const std::string& err);

// Where the Wine tests run Windows programs: the programs and the prefix.
struct WineSetup {
    std::string wine;
    std::string wineserver;
    std::string prefix;
};

// The Windows command (program and arguments) under Wine in the prefix, as a
// command that, once the program has ended, ends the prefix's session
// (wineserver -k, then -w) and returns with the Windows program's status.
// The prefix's one session (its desktop process stays on the display of the
// run that started it) never outlives a run, so no run joins one whose
// display has gone.
std::vector<std::string> wine_command(const WineSetup& wine, const std::vector<std::string>& windows_command);

}  // namespace host_test
