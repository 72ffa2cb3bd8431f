#include "vorel/shell/vorel_plugin.hpp"

#include <algorithm>

#include "clap_abi/factory/preset_discovery.hpp"
#include "dsp/saturating_cast.hpp"
#include "vorel/editor/make_editor.hpp"

namespace vorel::shell {
namespace {

constexpr float k_snapshots_per_second = 30.0f;

// One activation's engine, built and set up on the main thread, and what
// commit hands the audio side with it.
struct EngineActivation final : framework::Activation {
    explicit EngineActivation(core::Engine built) : engine(std::move(built)) {}
    void reset() override { engine.reset(); }

    core::Engine engine;
    core::Gains gains{};  // the gains the engine was set up with
    uint64_t snapshot_interval = 0;
};

// Sends the followed note's changes on the note output; `first` is the frame
// of the piece the engine's call starts at.
class NoteSender final : public core::NoteListener {
public:
    NoteSender(const framework::NoteEvents& events, uint32_t first) : events_(events), first_(first) {}
    void note_changed(std::size_t frame, uint8_t note, bool on) override {
        static_cast<void>(events_.send(on, note, first_ + static_cast<uint32_t>(frame)));
    }

private:
    const framework::NoteEvents& events_;
    uint32_t first_;
};

}  // namespace

VorelPlugin::VorelPlugin(const framework::Services& services)
    : params_(std::make_shared<link::VorelParams>()),
      snapshots_(std::make_shared<link::SnapshotQueue>()),
      param_list_(params_->all()),
      field_list_(params_->fields()) {
    editor_ = editor::make_editor(editor_link(), services.setter, services.editor_host);
}

VorelPlugin::~VorelPlugin() = default;

void VorelPlugin::preset_loaded(std::string_view name, uint32_t location_kind, std::string_view location,
                                std::string_view load_key) {
    link::HostPreset& loaded = *host_preset_;
    ++loaded.loads;
    loaded.name = name;
    loaded.factory_key = location_kind == clap_abi::preset_location_plugin ? load_key : std::string_view{};
    loaded.path = location_kind == clap_abi::preset_location_file ? location : std::string_view{};
    loaded.sound = link::build_settings(*params_, params_->gains_lock.read());
}

// The audio thread owns last_gains_, so the main thread waits for the drawn
// gains instead of falling back to them.
std::unique_ptr<framework::Activation> VorelPlugin::initialize(const framework::AudioLayout& layout,
                                                               const framework::BufferConfig& buffer,
                                                               framework::InitContext& context) {
    auto created = core::Engine::create(buffer.sample_rate, layout.channels);
    if (!created) return nullptr;
    auto activation = std::make_unique<EngineActivation>(std::move(created).value());
    const core::Settings settings = link::build_settings(*params_, params_->gains_lock.read());
    if (!activation->engine.apply(settings)) return nullptr;
    activation->gains = settings.gains;
    // Whole samples: truncated, below 0 and NaN give 0.
    activation->snapshot_interval = dsp::saturating_cast<uint64_t>(buffer.sample_rate / k_snapshots_per_second);
    context.set_latency(activation->engine.latency());
    return activation;
}

std::unique_ptr<framework::Activation> VorelPlugin::commit(std::unique_ptr<framework::Activation> activation,
                                                           bool was_reset) {
    auto& next = static_cast<EngineActivation&>(*activation);
    if (engine_ != nullptr && engine_->sounding_note() >= 0) orphaned_note_ = engine_->sounding_note();
    engine_ = &next.engine;
    taken_changes_.reset();
    last_gains_ = next.gains;
    snapshot_interval_ = next.snapshot_interval;
    if (was_reset) samples_since_snapshot_ = 0;
    activation_.swap(activation);
    return activation;
}

void VorelPlugin::reset() {
    if (engine_) engine_->reset();
    taken_changes_.reset();  // a reset engine takes its next settings at once
    held_keys_.clear();
    samples_since_snapshot_ = 0;
}

clap_process_status VorelPlugin::process(framework::AudioBlock& block, framework::NoteEvents& events) {
    if (orphaned_note_ >= 0) {
        static_cast<void>(events.send(false, static_cast<uint8_t>(orphaned_note_), 0));
        orphaned_note_ = -1;
    }
    if (!engine_) return clap_abi::process_continue_if_not_quiet;
    if (block.channels.empty()) return clap_abi::process_continue;

    take_settings();

    // The engine runs each span between note events, and between snapshots, as one block.
    float* const left = block.channels[0];
    float* const right = block.channels.size() > 1 ? block.channels[1] : nullptr;
    // A mono sidechain feeds both sides of a stereo detector.
    const float* const side_left = block.sidechain.empty() ? nullptr : block.sidechain[0];
    const float* const side_right = block.sidechain.size() > 1 ? block.sidechain[1] : side_left;
    auto pending = events.next();
    for (uint32_t from = 0; from < block.frames;) {
        while (pending && pending->timing <= from) {
            dispatch(*pending);
            pending = events.next();
        }
        const uint64_t to_snapshot =
            snapshot_interval_ > samples_since_snapshot_ ? snapshot_interval_ - samples_since_snapshot_ : 1;
        uint32_t to = pending ? std::min(pending->timing, block.frames) : block.frames;
        to = static_cast<uint32_t>(std::min<uint64_t>(to, from + to_snapshot));
        float* const right_span = right != nullptr ? right + from : nullptr;
        NoteSender notes(events, from);
        engine_->process({left + from, right_span, left + from, right_span, side_left ? side_left + from : nullptr,
                          side_right ? side_right + from : nullptr, &notes},
                         to - from);
        count_towards_snapshot(to - from);
        from = to;
    }
    return clap_abi::process_continue;
}

// Builds and applies the settings unless nothing they derive from was written
// since the engine took the last ones. A record with the fallback gains, or
// one the engine refused, is built again at the next call.
void VorelPlugin::take_settings() {
    const uint64_t changes = params_->changes.read();
    if (taken_changes_ == changes) return;
    const link::SettingsRead read = link::read_settings(*params_, last_gains_);
    last_gains_ = read.settings.gains;
    // An invalid record leaves the previous one in force.
    const bool taken = static_cast<bool>(engine_->apply(read.settings));
    if (taken && read.gains_read) {
        taken_changes_ = changes;
    } else {
        taken_changes_.reset();
    }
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

void VorelPlugin::count_towards_snapshot(uint64_t frames) {
    samples_since_snapshot_ += frames;
    if (samples_since_snapshot_ < snapshot_interval_) return;
    snapshots_->publish(engine_->snapshot());
    samples_since_snapshot_ = 0;
}

}  // namespace vorel::shell
