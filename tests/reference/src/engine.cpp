/*
 * Implements the engine as a loop through the tracker. `process` cleans the input frame and hands
 * it to `tracker_.step` along with a Sink. The tracker sends each pitch move to the filter bank
 * through the Sink, then calls back into `render` with the delayed frame. `render` steps the bank
 * and output stage, filters and blends that frame, and feeds both meters. `apply` validates
 * settings before any member takes them, and `first_apply_` makes the first accepted record after
 * create or reset skip the smoothers.
 */
#include "reference/engine.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "dsp/notes.hpp"
#include "dsp/saturating_cast.hpp"

namespace vorel::reference {
namespace {

// Both limits are inclusive; `create` checks the rate against them.
constexpr float k_lowest_sample_rate = 8000.0f;
constexpr float k_highest_sample_rate = 768000.0f;
constexpr float k_meter_window_ms = 85.0f;
// `snapshot` clamps its rounded note to this so it fits a MIDI note number.
constexpr float k_highest_note = 127.0f;

// A non-finite sample would stay in the detector's lowpass and in every filter
// state until reset; it enters the engine as silence instead.
float finite_or_zero(float x) { return std::isfinite(x) ? x : 0.0f; }

// Glide is on exactly when smooth is above 0, which matches the bank's own test for gliding
// retunes.
dsp::FollowerSettings follower_settings(const core::Settings& s) {
    dsp::FollowerSettings f;
    f.gate_db = s.gate;
    f.note = s.pitch.note;
    f.scale = s.pitch.scale;
    f.source = s.source;
    f.glide = s.smooth > 0.0f;
    f.bends = s.pitch.bends;
    return f;
}

}  // namespace

// Pitch moves go straight to the bank; `render` comes back into the engine, so one `process` call
// runs tracker, bank and output in a fixed order.
struct Engine::Sink {
    Engine& engine;

    void set_pitch(float note, bool glide) { engine.bank_.set_pitch(note, glide); }
    void bend(float note) { engine.bank_.bend(note); }
    dsp::Frame render(dsp::Frame delayed, bool note_active, bool voiced) {
        return engine.render(delayed, note_active, voiced);
    }
};

dsp::Result<Engine> Engine::create(float sample_rate, unsigned channels) {
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
    if (!(sample_rate >= k_lowest_sample_rate && sample_rate <= k_highest_sample_rate))
        return dsp::Status::fail("unsupported sample rate");
    if (channels != 1 && channels != 2) return dsp::Status::fail("unsupported channel count");
    Engine engine(sample_rate, channels);
    // The defaults are always valid. The flag is set again so that the host's
    // first settings also take effect at once.
    static_cast<void>(engine.apply(core::Settings{}));
    // `apply` cleared the flag.
    engine.first_apply_ = true;
    return engine;
}

Engine::Engine(float sample_rate, unsigned channels)
    : sample_rate_(sample_rate),
      channels_(channels),
      tracker_(sample_rate, TrackerConfig{}, channels),
      meter_in_(sample_rate, k_meter_window_ms),
      meter_out_(sample_rate, k_meter_window_ms),
      bank_(sample_rate),
      output_(sample_rate) {}

Engine::Engine(Engine&&) noexcept = default;
Engine& Engine::operator=(Engine&&) noexcept = default;
Engine::~Engine() = default;

dsp::Status Engine::apply(const core::Settings& settings) {
    if (auto status = core::validate(settings); !status) return status;
    bank_.take(settings);
    output_.take(settings);
    // Reads and clears the flag in one step, so only the first accepted record settles the amounts
    // and gains.
    if (std::exchange(first_apply_, false)) {
        output_.settle();
        bank_.settle_gains();
    }
    // The tracker forgets held notes and pending events when the source changes.
    tracker_.take_settings(follower_settings(settings));
    return dsp::Status::ok();
}

void Engine::reset() {
    tracker_.reset();
    bank_.reset();
    meter_in_.reset();
    meter_out_.reset();
    first_apply_ = true;
}

void Engine::note_on(uint8_t note) { tracker_.note_on(note); }
void Engine::note_off(uint8_t note) { tracker_.note_off(note); }

dsp::Frame Engine::process(dsp::Frame input) {
    input.left = finite_or_zero(input.left);
    // A mono engine never passes a stray right sample into the tracker or bank.
    input.right = channels_ < 2 ? 0.0f : finite_or_zero(input.right);
    Sink sink{*this};
    return tracker_.step(input, sink);
}

dsp::Frame Engine::render(dsp::Frame delayed, bool note_active, bool voiced) {
    // Both are stepped before filtering and blending, so this frame already uses the updated
    // coefficients and amounts.
    bank_.step(note_active, voiced);
    output_.step();
    const dsp::Frame wet = bank_.filter(delayed, channels_);
    dsp::Frame out;
    out.left = output_.blend(delayed.left, wet.left);
    if (channels_ == 2) out.right = output_.blend(delayed.right, wet.right);
    // A fundamental of 0 tells both meters there is no note, so unvoiced frames produce no
    // harmonic readings.
    const float fundamental = voiced ? bank_.frequency() : 0.0f;
    meter_in_.step(mono(delayed), fundamental);
    meter_out_.step(mono(out), fundamental);
    return out;
}

float Engine::mono(dsp::Frame frame) const { return channels_ < 2 ? frame.left : (frame.left + frame.right) * 0.5f; }

core::EngineSnapshot Engine::snapshot() const {
    core::EngineSnapshot s;
    s.level_in = meter_in_.levels();
    s.level_out = meter_out_.levels();
    s.frequency = bank_.frequency();
    s.latency = latency();
    s.sample_rate = sample_rate_;
    if (s.frequency > 0.0f && bank_.voiced()) {
        const float note = std::round(dsp::frequency_to_note(s.frequency));
        s.note = dsp::saturating_cast<uint8_t>(std::fmin(note, k_highest_note));
    }
    s.passing_through = bank_.passing_through();
    return s;
}

uint32_t Engine::latency() const {
    // The uint64 lookahead saturates at the uint32 maximum instead of wrapping.
    return static_cast<uint32_t>(std::min<uint64_t>(tracker_.lookahead(), std::numeric_limits<uint32_t>::max()));
}

float Engine::sample_rate() const { return sample_rate_; }
unsigned Engine::channels() const { return channels_; }

}  // namespace vorel::reference
