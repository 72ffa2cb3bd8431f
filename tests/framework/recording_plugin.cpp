#include "recording_plugin.hpp"

#include <xmmintrin.h>

#include <memory>

namespace framework_test {
namespace {

bool flush_to_zero_on() { return (_mm_getcsr() & 0x8040) == 0x8040; }

constexpr const char* k_features[] = {"audio-effect", nullptr};
constexpr framework::AudioLayout k_layouts[] = {{0, "Stereo", 2, "stereo"}, {7, "Mono", 1, "mono"}};

std::unique_ptr<framework::Plugin> create(const framework::Services& services) {
    return std::make_unique<RecordingPlugin>(services);
}

}  // namespace

constexpr framework::Definition k_recording_definition{
    {clap_abi::k_version, k_recording_id, "Recording", "Test", "", nullptr, nullptr, "1.2.3", "", k_features},
    k_layouts,
    "In",
    "Out",
    nullptr,
    create,
};

RecordingPlugin* RecordingPlugin::last = nullptr;

RecordingPlugin::RecordingPlugin(const framework::Services& services) : services(services) { last = this; }

bool RecordingPlugin::initialize(const framework::AudioLayout& layout, const framework::BufferConfig& buffer,
                                 framework::InitContext& context) {
    initialized.push_back(std::string(layout.name) + " " + std::to_string(static_cast<int>(buffer.sample_rate)));
    if (fail_initialize) return false;
    context.set_latency(latency);
    return true;
}

void RecordingPlugin::reset() {
    ++resets;
    reset_flush_to_zero = flush_to_zero_on();
}

clap_process_status RecordingPlugin::process(framework::AudioBlock& block, framework::NoteEvents& events) {
    Piece piece{block.frames, block.frames > 0 ? block.channels[0][0] : 0.0f, gain.value(), {},
                flush_to_zero_on()};
    while (const auto note = events.next()) piece.notes.push_back(*note);
    pieces.push_back(piece);
    for (float* channel : block.channels) {
        for (uint32_t i = 0; i < block.frames; ++i) channel[i] *= 2.0f;
    }
    return clap_abi::process_continue;
}

}  // namespace framework_test
