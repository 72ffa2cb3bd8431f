#pragma once
// The reference engine: a frozen copy of the per-frame engine, taken before
// the block engine replaced it, kept as the definition of every output sample,
// meter reading and snapshot. It is an intended duplicate of the product's
// engine, tracker, filter bank, output stage and meters; change it only where
// the product's behaviour changes on purpose, in the same commit.
//
// The signal processing of one plug-in instance: pitch tracker with the
// lookahead delay line, 64-band harmonic filter bank, output stage and the two
// harmonic level meters. Built once per activation; allocates only in create.
#include <cstdint>
#include "reference/shared.hpp"

#include "dsp/frame.hpp"
#include "dsp/result.hpp"
#include "reference/filter_bank.hpp"
#include "reference/meter.hpp"
#include "reference/output_stage.hpp"
#include "reference/tracker.hpp"
#include "vorel/core/engine_snapshot.hpp"
#include "vorel/core/settings.hpp"

namespace vorel::reference {

class Engine {
public:
    // "unsupported sample rate" outside 8000..768000 Hz (NaN included), then
    // "unsupported channel count" unless 1 or 2. Holds the default settings.
    static dsp::Result<Engine> create(float sample_rate, unsigned channels);

    Engine(Engine&&) noexcept;
    Engine& operator=(Engine&&) noexcept;
    ~Engine();

    // Validates and takes the record; on error the engine is unchanged.
    dsp::Status apply(const core::Settings& settings);
    // Clears all audio history; the next apply takes effect at once.
    void reset();
    // Queue MIDI events stamped with the current frame count (note clamped to 127).
    void note_on(uint8_t note);
    void note_off(uint8_t note);
    // One frame in, one frame out; right is ignored and returned 0 with one
    // channel. A non-finite input sample is taken as 0, so the output and the
    // tracker recover at once.
    dsp::Frame process(dsp::Frame input);
    core::EngineSnapshot snapshot() const;
    // The lookahead L in samples.
    uint32_t latency() const;

    float sample_rate() const;
    unsigned channels() const;

private:
    // What the tracker drives each frame: pitch moves, then the delayed frame's render.
    struct Sink;

    Engine(float sample_rate, unsigned channels);
    dsp::Frame render(dsp::Frame delayed, bool note_active, bool voiced);
    float mono(dsp::Frame frame) const;

    float sample_rate_;
    unsigned channels_;
    Tracker tracker_;  // detector, note follower and the lookahead delay line
    Meter meter_in_;   // the delayed dry signal
    Meter meter_out_;  // the output
    FilterBank bank_;
    OutputStage output_;
    bool first_apply_ = true;  // the next accepted settings apply without gliding
};

}  // namespace vorel::reference
