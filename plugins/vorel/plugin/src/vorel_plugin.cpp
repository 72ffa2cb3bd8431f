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

// One activation's engine, built and set up on the main thread, and what
// commit hands the audio side with it.
struct EngineActivation final : framework::Activation {
    explicit EngineActivation(Engine built) : engine(std::move(built)) {}
    void reset() override { engine.reset(); }

    Engine engine;
    Gains gains{};  // the gains the engine was set up with
    uint64_t snapshot_interval = 0;
};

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

// The audio thread owns last_gains_, so the main thread waits for the drawn
// gains instead of falling back to them.
std::unique_ptr<framework::Activation> VorelPlugin::initialize(const framework::AudioLayout& layout,
                                                               const framework::BufferConfig& buffer,
                                                               framework::InitContext& context) {
    auto created = Engine::create(buffer.sample_rate, layout.channels);
    if (!created) return nullptr;
    auto activation = std::make_unique<EngineActivation>(std::move(created).value());
    const Settings settings = build_settings(*params_, params_->gains_lock.read());
    if (!activation->engine.apply(settings)) return nullptr;
    activation->gains = settings.gains;
    activation->snapshot_interval = to_u64_saturating(buffer.sample_rate / k_snapshots_per_second);
    context.set_latency(activation->engine.latency());
    return activation;
}

std::unique_ptr<framework::Activation> VorelPlugin::commit(std::unique_ptr<framework::Activation> activation,
                                                           bool was_reset) {
    auto& next = static_cast<EngineActivation&>(*activation);
    engine_ = &next.engine;
    last_gains_ = next.gains;
    snapshot_interval_ = next.snapshot_interval;
    if (was_reset) samples_since_snapshot_ = 0;
    activation_.swap(activation);
    return activation;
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
