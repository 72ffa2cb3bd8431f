/*
 * Helpers shared by the host tests. run starts a program through the shell with empty input, then
 * reads back its exit code and both output streams from files. work_dir gives each test a fresh
 * directory under the test work root. The WAV helpers write, read and build test audio, and report
 * any failure as a test failure instead of throwing. wine_command wraps a Windows command line so
 * it runs under Wine and its session is shut down afterwards.
 */
#include "host_runner.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace host_test {
namespace {

// Single quotes make the shell take the argument literally. A quote inside is written as close,
// escaped quote, reopen, so it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& arg) {
    std::string out = "'";
    for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

Run run(const std::vector<std::string>& command) {
    // Output files are named by this process's id, so each run overwrites the previous run's
    // files, and runs from one test process must not overlap.
    const std::filesystem::path dir = std::filesystem::path(HOST_TEST_WORK_DIR) / "runs";
    std::filesystem::create_directories(dir);
    const std::string stem = (dir / std::to_string(::getpid())).string();
    std::string line;
    for (const std::string& arg : command) line += shell_quoted(arg) + " ";
    // With stdin from /dev/null, a program that waits for input ends at once instead of hanging
    // the test.
    line += "</dev/null >" + shell_quoted(stem + ".out") + " 2>" + shell_quoted(stem + ".err");
    const int status = std::system(line.c_str());
    Run result;
    // A normal exit gives its status, and a signal gives 128 plus the signal number, so callers
    // can tell a crash from an error exit.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = read_text(stem + ".out");
    result.err = read_text(stem + ".err");
    return result;
}

std::filesystem::path work_dir(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(HOST_TEST_WORK_DIR) / name;
    // Leftovers from an earlier run are removed first, so each test starts from an empty
    // directory.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::vector<uint8_t> file_bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write_wav_file(const std::filesystem::path& path, const offline::WavData& wav) {
    // write_wav's result tests true only on failure. In this void helper a fatal assertion returns
    // from the helper, not from the calling test.
    ASSERT_FALSE(offline::write_wav(path, wav)) << path;
}

offline::WavData read_wav_file(const std::filesystem::path& path) {
    const dsp::Result<offline::WavData> wav = offline::read_wav(file_bytes(path));
    // On a failed read the test is marked failed and an empty WavData is returned, so the caller
    // keeps running and fails on its own checks.
    EXPECT_TRUE(wav) << path << ": " << (wav ? "" : wav.error());
    return wav ? wav.value() : offline::WavData{};
}

offline::WavData silence(uint16_t channels, uint32_t sample_rate, std::size_t frames) {
    offline::WavData wav;
    wav.channels = channels;
    wav.sample_rate = sample_rate;
    wav.samples.assign(frames * channels, 0.0f);
    return wav;
}

// A mono 55 Hz rising sawtooth at half amplitude, decaying by e^-t with t in seconds. It carries
// xorshift noise of at most ±0.005 from a fixed seed, so every call gives the same samples. The
// phase is wrapped back into [0, 1) after each sample.
offline::WavData bass_tone(uint32_t sample_rate, std::size_t frames) {
    offline::WavData wav = silence(1, sample_rate, frames);
    float phase = 0.0f;
    uint32_t noise = 0x1234567u;
    for (std::size_t i = 0; i < frames; ++i) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        const float t = static_cast<float>(i) / static_cast<float>(sample_rate);
        wav.samples[i] =
            0.5f * (2.0f * phase - 1.0f) * std::exp(-t) + 0.01f * (static_cast<float>(noise) * 0x1p-32f - 0.5f);
        phase += 55.0f / static_cast<float>(sample_rate);
        phase -= std::floor(phase);
    }
    return wav;
}

bool is_one_error_line(const std::string& err) {
    // Text must start with the prefix, and its first newline must be its last character. Text with
    // no trailing newline fails, and so does text with two lines.
    return err.rfind("vorel-host: ", 0) == 0 && err.find('\n') == err.size() - 1;
}

std::vector<std::string> wine_command(const WineSetup& wine, const std::vector<std::string>& windows_command) {
    // Once the program has ended, what is left of its session (the desktop
    // process, services) is stopped at once rather than after the server's
    // idle delay, and the server is waited for.
    const std::string server = "\"" + wine.wineserver + "\"";
    const std::string end_session = server + " -k; " + server + " -w";
    // The shell script runs the wine binary ($0) with the Windows command ($@) and saves its
    // status. It then ends the session and exits with the saved status, so the shutdown cannot
    // hide the program's result. WINEDEBUG=-all silences Wine's debug output.
    std::vector<std::string> command = {"env",
                                        "WINEPREFIX=" + wine.prefix,
                                        "WINEDEBUG=-all",
                                        "WINEDLLOVERRIDES=mscoree,mshtml=",
                                        "sh",
                                        "-c",
                                        "\"$0\" \"$@\"; status=$?; " + end_session + "; exit $status",
                                        wine.wine};
    // The Windows command follows the wine binary, so inside the script it reaches the program as
    // $@.
    command.insert(command.end(), windows_command.begin(), windows_command.end());
    return command;
}

}  // namespace host_test
