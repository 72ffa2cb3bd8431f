/*
 * Test plug-in that records every request the framework makes of it so tests can inspect the
 * sequence afterwards. initialize appends the layout name and truncated sample rate to
 * initialized, runs the optional hooks, then either fails or sets the latency and returns an
 * activation carrying that name; commit appends the name, plus " reset" when the activation was
 * reset and the framework says so. reset and process record a count, the flush-to-zero state and
 * one Piece per block, and last points at the newest instance so tests can reach it.
 */
#include "recording_plugin.hpp"

#include <xmmintrin.h>

#include <memory>

namespace framework_test {
namespace {

// _mm_getcsr reads the SSE control register; the result is true only when both bits of the mask
// are set, not just one.
bool flush_to_zero_on() { return (_mm_getcsr() & 0x8040) == 0x8040; }

constexpr const char* k_features[] = {"audio-effect", nullptr};
constexpr framework::AudioLayout k_layouts[] = {{0, "Stereo", 2, "stereo"}, {7, "Mono", 1, "mono"}};

std::unique_ptr<framework::Plugin> create(const framework::Services& services) {
    return std::make_unique<RecordingPlugin>(services);
}

// Remembers what it was initialised for; its reset counts as the plug-in's.
struct RecordingActivation final : framework::Activation {
    RecordingActivation(RecordingPlugin& plugin, std::string name) : plugin(plugin), name(std::move(name)) {}
    ~RecordingActivation() override {
        // Lets a test act at the moment the framework frees the activation.
        if (plugin.while_destroying) plugin.while_destroying();
    }
    void reset() override {
        plugin.reset();
        was_reset = true;
    }
    RecordingPlugin& plugin;
    std::string name;
    bool was_reset = false;
};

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

std::unique_ptr<framework::Activation> RecordingPlugin::initialize(const framework::AudioLayout& layout,
                                                                   const framework::BufferConfig& buffer,
                                                                   framework::InitContext& context) {
    const std::string name = std::string(layout.name) + " " + std::to_string(static_cast<int>(buffer.sample_rate));
    initialized.push_back(name);
    if (while_initializing) while_initializing();
    // The name is recorded before failing, so a failed attempt still shows in initialized.
    if (fail_initialize) return nullptr;
    context.set_latency(latency);
    return std::make_unique<RecordingActivation>(*this, name);
}

std::unique_ptr<framework::Activation> RecordingPlugin::commit(std::unique_ptr<framework::Activation> activation,
                                                               bool was_reset) {
    // Every activation this plug-in hands out comes from initialize, so the cast holds for the
    // ones it receives back.
    const auto& recorded = static_cast<const RecordingActivation&>(*activation);
    committed.push_back(recorded.name + (recorded.was_reset && was_reset ? " reset" : ""));
    return activation;  // dropped by the framework: nothing processes here
}

void RecordingPlugin::reset() {
    ++resets;
    reset_flush_to_zero = flush_to_zero_on();
}

clap_process_status RecordingPlugin::process(framework::AudioBlock& block, framework::NoteEvents& events) {
    // The first sample is captured before the doubling below, with 0 for an empty block; events
    // are drained until next() returns nothing.
    Piece piece{block.frames, block.frames > 0 ? block.channels[0][0] : 0.0f, gain.value(), {}, flush_to_zero_on()};
    while (const auto note = events.next()) piece.notes.push_back(*note);
    pieces.push_back(piece);
    for (float* channel : block.channels) {
        // Doubling every sample in place lets a test see from the output that process ran on that
        // block.
        for (uint32_t i = 0; i < block.frames; ++i) channel[i] *= 2.0f;
    }
    return clap_abi::process_continue;
}

}  // namespace framework_test
