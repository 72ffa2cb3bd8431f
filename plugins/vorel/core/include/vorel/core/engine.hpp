#pragma once
// The signal processing of one plug-in instance: pitch tracker with the
// lookahead delay line, 64-band harmonic filter bank, output stage and the
// harmonic level meters of its input and output. Built once per activation;
// allocates only in create. Every output sample, meter reading and snapshot
// is that of running the frames one by one; blocks only make it cheaper.
//
// A host block is split five times on its way here, in this order, each
// time for a reason of its own:
//
// 1. Pieces, at transport events (framework::Instance::process): the
//    parameter events of a piece take effect at its start, and the editor's
//    edits go to the host after it.
// 2. Spans, at note events and snapshot points (VorelPlugin::process): the
//    piece's settings are applied once, then each note event reaches the
//    engine before the frame it is stamped with, and a snapshot is published
//    at the end of every snapshot interval (sample rate / 30 frames).
// 3. Chunks of k_chunk frames (Engine::process): as much as the working
//    buffers, made in create, hold.
// 4. Tracker runs (Engine::run_chunk, dsp::Tracker::run): the tracker takes
//    frames until one moves the pitch or changes note_active or voiced (at
//    most k_run_frames); the frames before it render with the old pitch and
//    flags, that frame and the rest with the new ones.
// 5. Coefficient segments (Engine::render, FilterBank::step and coast): one
//    full bank step, then the frames on which no coefficient can change (no
//    refresh, no retune), filtered and blended as one block. A segment also
//    ends where the meters start a block, so that the fundamental a meter
//    block latches is that of a segment's first frame.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "dsp/frame.hpp"
#include "dsp/meter.hpp"
#include "dsp/result.hpp"
#include "dsp/tracker.hpp"
#include "engine_snapshot.hpp"
#include "filter_bank.hpp"
#include "output_stage.hpp"
#include "settings.hpp"

namespace vorel::core {

// Told every change of the followed note as a MIDI note, in frame order, at
// the frame whose output the bands retune on (`frame` counts from the first
// frame of the process call): a note sounds while the note is voiced, as the
// nearest whole note of the pitch the bands were last set to (bends do not
// change it); a new note ends the previous one first.
class NoteListener {
public:
    virtual void note_changed(std::size_t frame, uint8_t note, bool on) = 0;

protected:
    ~NoteListener() = default;
};

// The host's buffers of one block. A null right input reads as silence and a
// null right output is not written; inputs and outputs may be the same buffers.
// The sidechain is read only when the settings detect from it; a null
// side_left is a sidechain the host does not connect, heard as silence.
struct AudioIo {
    const float* in_left = nullptr;
    const float* in_right = nullptr;
    float* out_left = nullptr;
    float* out_right = nullptr;
    const float* side_left = nullptr;
    const float* side_right = nullptr;
    NoteListener* notes = nullptr;  // none when null
};

class Engine {
public:
    // "unsupported sample rate" outside 8000..768000 Hz (NaN included), then
    // "unsupported channel count" unless 1 or 2. Holds the default settings.
    static dsp::Result<Engine> create(float sample_rate, unsigned channels);

    Engine(Engine&&) noexcept;
    Engine& operator=(Engine&&) noexcept;
    ~Engine();

    // Validates and takes the record; on error the engine is unchanged. The
    // record last taken, taken again, costs only the comparison.
    dsp::Status apply(const Settings& settings);
    // Clears all audio history; the next apply takes effect at once.
    void reset();
    // Queue MIDI events stamped with the current frame count (note clamped to 127).
    void note_on(uint8_t note);
    void note_off(uint8_t note);
    // One frame in, one frame out. With one channel the right input is
    // ignored and the right output is 0. A non-finite input sample is taken as
    // 0, so the output and the tracker recover at once.
    dsp::Frame process(dsp::Frame input);
    // `frames` frames, exactly as one process call per frame.
    void process(const AudioIo& io, std::size_t frames);
    EngineSnapshot snapshot() const;
    // The lookahead L in samples.
    uint32_t latency() const;
    // The note a NoteListener was last told on and not yet off, -1 for none.
    int16_t sounding_note() const { return told_note_; }

    float sample_rate() const;
    unsigned channels() const;

private:
    // Frames handled together; well below the shortest lookahead (537).
    static constexpr std::size_t k_chunk = 256;

    Engine(float sample_rate, dsp::Layout layout);
    // input_[0, frames) to output_[0, frames), the tracker listening to
    // `heard`; note changes go to `notes` with frames counted from `first`.
    void run_chunk(std::span<const dsp::Frame> heard, std::size_t first, NoteListener* notes);
    // Tells `notes` when the note the output sounds differs from the one last told.
    void tell_note(std::size_t frame, NoteListener* notes);
    // The tracked frames delayed_[from, to), all with the current flags and pitch.
    void render(std::size_t from, std::size_t to);
    void move_pitch();

    float sample_rate_;
    dsp::Layout layout_;
    dsp::Tracker tracker_;  // detector, note follower and the lookahead delay line
    dsp::Meter meters_;     // signal 0: the delayed dry signal; 1: the output
    FilterBank bank_;
    OutputStage output_;
    Settings taken_{};         // the last settings accepted
    bool first_apply_ = true;  // the next accepted settings apply without gliding
    // The tracker's flags for the frames being rendered.
    bool note_active_ = false;
    bool voiced_ = false;
    float pitch_note_ = 0.0f;         // the note of the last set_pitch
    int16_t told_note_ = -1;          // the note a NoteListener was last told on, -1 for none
    bool sidechain_missing_ = false;  // the last process call wanted a sidechain and had none
    // Working frames of one chunk, and the mono signals the meters take.
    std::vector<dsp::Frame> input_, heard_, delayed_, wet_, output_frames_;
    std::vector<float> dry_mono_, out_mono_;
};

}  // namespace vorel::core
