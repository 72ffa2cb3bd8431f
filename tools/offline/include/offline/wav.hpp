#pragma once
// WAV files (RIFF/WAVE) for test and tool programs: 16-bit and 24-bit PCM and
// 32-bit float in, 32-bit float out, with the wavetable frame size ("clm "
// chunk) and the sampler's unity note ("smpl" chunk) carried along.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

#include "dsp/result.hpp"

namespace offline {

struct WavData {
    std::vector<float> samples;  // interleaved by channel
    std::optional<uint32_t> frame_size;
    uint32_t sample_rate = 0;
    std::optional<uint8_t> unity_note;
    uint16_t channels = 0;
};

// Decodes a whole file held in memory. Fails with one of "expected RIFF/WAVE",
// "truncated chunk", "bad clm chunk", "unsupported sample format",
// "missing data chunk", "missing fmt chunk".
dsp::Result<WavData> read_wav(std::span<const uint8_t> bytes);

// A 32-bit float file; channels 0 count as 1, a trailing partial frame is left out.
std::vector<uint8_t> wav_bytes(const WavData& wav);

// Writes wav_bytes to a file; the file system's error, or an empty code.
std::error_code write_wav(const std::filesystem::path& path, const WavData& wav);

}  // namespace offline
