#include "vorel/plugin/vorel_plugin.hpp"

#include <cmath>
#include <limits>

namespace vorel {
namespace {

constexpr float k_snapshots_per_second = 30.0f;

// Truncates towards zero and saturates; below 0 and NaN give 0.
uint64_t to_u64_saturating(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 18446744073709551616.0f) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(value);
}

}  // namespace

VorelPlugin::VorelPlugin([[maybe_unused]] const framework::Services& services)
    : params_(std::make_shared<VorelParams>()),
      snapshots_(std::make_shared<SnapshotQueue>()),
      param_list_(params_->all()),
      field_list_(params_->fields()) {
#if defined(VOREL_HAS_EDITOR)
    editor_ = make_editor(editor_link(), services.setter, services.editor_host);
#endif
}

VorelPlugin::~VorelPlugin() = default;

bool VorelPlugin::initialize(const framework::AudioLayout& layout,
                             const framework::BufferConfig& buffer,
                             framework::InitContext& context) {
    auto created = Engine::create(buffer.sample_rate, layout.channels);
    if (!created) return false;
    const Settings settings = build_settings(*params_, last_gains_);
    last_gains_ = settings.gains;
    if (!created.value().apply(settings)) return false;

    context.set_latency(created.value().latency());
    snapshot_interval_ = to_u64_saturating(buffer.sample_rate / k_snapshots_per_second);
    engine_.emplace(std::move(created).value());
    return true;
}

void VorelPlugin::reset() {
    if (engine_) engine_->reset();
    held_keys_.clear();
    samples_since_snapshot_ = 0;
}

clap_process_status VorelPlugin::process(framework::AudioBlock& block, framework::NoteEvents& events) {
    if (!engine_) return clap_abi::process_continue_if_not_quiet;

    const Settings settings = build_settings(*params_, last_gains_);
    last_gains_ = settings.gains;
    (void)engine_->apply(settings);  // an invalid record leaves the previous one in force

    const bool stereo_buffer = block.channels.size() > 1;
    const bool stereo_engine = engine_->channels() == 2 && stereo_buffer;
    auto pending = events.next();
    for (uint32_t i = 0; i < block.frames; ++i) {
        while (pending && pending->timing <= i) {
            dispatch(*pending);
            pending = events.next();
        }
        const dsp::Frame input{block.channels[0][i], stereo_engine ? block.channels[1][i] : 0.0f};
        const dsp::Frame output = engine_->process(input);
        block.channels[0][i] = output.left;
        if (stereo_buffer) block.channels[1][i] = output.right;
        count_towards_snapshot();
    }
    return clap_abi::process_continue;
}

// A release that names its key lets go of that key whatever its channel; one
// with key -1 (or MIDI's all-notes-off) lets go of every held key it matches.
void VorelPlugin::dispatch(const framework::NoteEvent& event) {
    if (event.kind == framework::NoteEvent::Kind::NoteOn && event.velocity > 0.0f) {
        held_keys_.press(event.address);
        engine_->note_on(event.note);
        return;
    }
    const HeldKeys::Keys released = held_keys_.release(event.address);
    if (!event.any_key()) {
        engine_->note_off(event.note);
        return;
    }
    for (std::size_t key = 0; key < released.size(); ++key) {
        if (released.test(key)) engine_->note_off(static_cast<uint8_t>(key));
    }
}

void VorelPlugin::count_towards_snapshot() {
    if (++samples_since_snapshot_ < snapshot_interval_) return;
    snapshots_->publish(engine_->snapshot());
    samples_since_snapshot_ = 0;
}

}  // namespace vorel
