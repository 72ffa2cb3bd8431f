// WAV files from outside: whatever reads must write out and read back with
// the same format and samples.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "offline/wav.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto wav = offline::read_wav(std::span<const uint8_t>(data, size));
    if (!wav || wav.value().channels == 0 || wav.value().samples.size() % wav.value().channels != 0) return 0;
    const auto bytes = offline::wav_bytes(wav.value());
    const auto back = offline::read_wav(bytes);
    if (!back) std::abort();
    const auto& a = wav.value();
    const auto& b = back.value();
    if (a.channels != b.channels || a.sample_rate != b.sample_rate || a.samples.size() != b.samples.size())
        std::abort();
    if (!a.samples.empty() && std::memcmp(a.samples.data(), b.samples.data(), a.samples.size() * sizeof(float)) != 0)
        std::abort();
    return 0;
}
