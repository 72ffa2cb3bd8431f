/*
 * Connects the framework's lifecycle to the engine. initialize creates and configures the engine
 * and sets the snapshot interval. process applies fresh settings each block and runs the engine
 * over spans split at note events and snapshot boundaries. Engine snapshots are published to the
 * queue shared with the editor. last_gains_ keeps the most recently read gains, so a busy lock
 * reuses them rather than defaults.
 */
#include "vorel/plugin/vorel_plugin.hpp"

#include <algorithm>

#include "dsp/saturating_cast.hpp"

namespace vorel {
namespace {

// At 48000 Hz this gives an interval of 1600 samples.
constexpr float k_snapshots_per_second = 30.0f;

// The snapshot interval in whole samples: truncated, below 0 and NaN give 0.
constexpr auto to_u64_saturating = dsp::saturating_cast<uint64_t>;

}  // namespace

VorelPlugin::VorelPlugin([[maybe_unused]] const framework::Services& services)
    : params_(std::make_shared<VorelParams>()),
      snapshots_(std::make_shared<SnapshotQueue>()),
      param_list_(params_->all()),
      field_list_(params_->fields()) {
#if defined(VOREL_HAS_EDITOR)
    // The editor exists only in builds that define VOREL_HAS_EDITOR; otherwise editor_ stays null.
    editor_ = make_editor(editor_link(), services.setter, services.editor_host);
#endif
}

VorelPlugin::~VorelPlugin() = default;

bool VorelPlugin::initialize(const framework::AudioLayout& layout,
                             const framework::BufferConfig& buffer,
                             framework::InitContext& context) {
    // If creation fails, initialize returns false and engine_ is left untouched.
    auto created = Engine::create(buffer.sample_rate, layout.channels);
    if (!created) return false;
    const Settings settings = build_settings(*params_, last_gains_);
    last_gains_ = settings.gains;
    // A settings record the new engine rejects also fails initialization.
    if (!created.value().apply(settings)) return false;

    context.set_latency(created.value().latency());
    // For example, 44100 Hz / 30 gives 1470 samples.
    snapshot_interval_ = to_u64_saturating(buffer.sample_rate / k_snapshots_per_second);
    // engine_ is set only after every earlier step succeeded.
    engine_.emplace(std::move(created).value());
    return true;
}

void VorelPlugin::reset() {
    if (engine_) engine_->reset();
    // The next snapshot is counted from the reset.
    samples_since_snapshot_ = 0;
}

clap_process_status VorelPlugin::process(framework::AudioBlock& block, framework::NoteEvents& events) {
    // Before a successful initialize there is no engine to run.
    if (!engine_) return clap_abi::process_continue_if_not_quiet;
    if (block.channels.empty()) return clap_abi::process_continue;

    const Settings settings = build_settings(*params_, last_gains_);
    last_gains_ = settings.gains;
    (void)engine_->apply(settings);  // an invalid record leaves the previous one in force

    // The engine runs each span between note events, and between snapshots, as one block.
    float* const left = block.channels[0];
    // With one channel the right pointer is null.
    float* const right = block.channels.size() > 1 ? block.channels[1] : nullptr;
    auto pending = events.next();
    for (uint32_t from = 0; from < block.frames;) {
        // Events at or before the span start are dispatched before its frames run.
        while (pending && pending->timing <= from) {
            dispatch(*pending);
            pending = events.next();
        }
        // When the interval is 0 or already reached, the span is limited to 1 frame, so the loop
        // always advances. For example, with 1600 and 1500 counted, at most 100 frames run.
        const uint64_t to_snapshot =
            snapshot_interval_ > samples_since_snapshot_ ? snapshot_interval_ - samples_since_snapshot_ : 1;
        // The span ends at the next event, but never past the block's end.
        uint32_t to = pending ? std::min(pending->timing, block.frames) : block.frames;
        to = static_cast<uint32_t>(std::min<uint64_t>(to, from + to_snapshot));
        float* const right_span = right != nullptr ? right + from : nullptr;
        // Input and output pointers are the same, so the engine works in place.
        engine_->process({left + from, right_span, left + from, right_span}, to - from);
        count_towards_snapshot(to - from);
        from = to;
    }
    return clap_abi::process_continue;
}

void VorelPlugin::dispatch(const framework::NoteEvent& event) {
    // A note-on with velocity 0 is treated as a note-off.
    if (event.kind == framework::NoteEvent::Kind::NoteOn && event.velocity > 0.0f) {
        engine_->note_on(event.note);
    } else {
        engine_->note_off(event.note);
    }
}

void VorelPlugin::count_towards_snapshot(uint64_t frames) {
    samples_since_snapshot_ += frames;
    // For example, with an interval of 1600, a snapshot goes out on the span that brings the count
    // to 1600 or more, and the count restarts at 0.
    if (samples_since_snapshot_ < snapshot_interval_) return;
    snapshots_->publish(engine_->snapshot());
    samples_since_snapshot_ = 0;
}

}  // namespace vorel
