#include "vorel/core/engine.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>

#include "dsp/notes.hpp"
#include "dsp/saturating_cast.hpp"
#include "dsp/vector_io.hpp"

namespace vorel::core {
namespace {

constexpr float k_lowest_sample_rate = 8000.0f;
constexpr float k_highest_sample_rate = 768000.0f;
constexpr float k_meter_window_ms = 85.0f;
constexpr float k_highest_note = 127.0f;

// A non-finite sample would stay in the detector's lowpass and in every filter
// state until reset; it enters the engine as silence instead.
float finite_or_zero(float x) { return std::isfinite(x) ? x : 0.0f; }

// The helpers below are always inlined, so the vector calling convention they
// would otherwise have does not matter.

using Vector = float __attribute__((vector_size(16)));
using Bits = uint32_t __attribute__((vector_size(16)));
constexpr std::size_t k_width = sizeof(Vector) / sizeof(float);

// finite_or_zero on every lane: a sample whose exponent is all ones becomes +0.
[[gnu::always_inline]] inline Vector finite_or_zero(Vector x) {
    constexpr uint32_t exponent = 0x7F800000u;
    const auto bits = std::bit_cast<Bits>(x);
    return std::bit_cast<Vector>(bits & __builtin_convertvector((bits & exponent) != exponent, Bits));
}

// Frames of the host's channels, non-finite samples as 0; no right channel is silence.
void gather(const float* left, const float* right, dsp::Frame* frames, std::size_t n) {
    std::size_t i = 0;
    for (; i + k_width <= n; i += k_width) {
        const Vector l = finite_or_zero(dsp::load_vector<Vector>(left + i));
        const Vector r = right != nullptr ? finite_or_zero(dsp::load_vector<Vector>(right + i)) : Vector{};
        const Vector first = __builtin_shufflevector(l, r, 0, 4, 1, 5);
        const Vector second = __builtin_shufflevector(l, r, 2, 6, 3, 7);
        dsp::store_vector(&frames[i].left, first);
        dsp::store_vector(&frames[i + 2].left, second);
    }
    for (; i < n; ++i) frames[i] = {finite_or_zero(left[i]), right != nullptr ? finite_or_zero(right[i]) : 0.0f};
}

// One channel of frames into a host buffer.
void scatter(const dsp::Frame* frames, bool right, float* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + k_width <= n; i += k_width) {
        const Vector first = dsp::load_vector<Vector>(&frames[i].left);
        const Vector second = dsp::load_vector<Vector>(&frames[i + 2].left);
        const Vector channel = right ? __builtin_shufflevector(first, second, 1, 3, 5, 7)
                                     : __builtin_shufflevector(first, second, 0, 2, 4, 6);
        dsp::store_vector(out + i, channel);
    }
    for (; i < n; ++i) out[i] = right ? frames[i].right : frames[i].left;
}

// The follower marks every legato move as a glide; the filter bank glides it
// only while the retune time is above 0.
dsp::FollowerSettings follower_settings(const Settings& s) {
    dsp::FollowerSettings f;
    f.gate_db = s.gate;
    f.note = s.pitch.note;
    f.scale = s.pitch.scale;
    f.source = s.source;
    f.bends = s.pitch.bends;
    f.played = s.played;
    return f;
}

}  // namespace

dsp::Result<Engine> Engine::create(float sample_rate, unsigned channels) {
    if (!(sample_rate >= k_lowest_sample_rate && sample_rate <= k_highest_sample_rate))
        return dsp::Status::fail("unsupported sample rate");
    if (channels != 1 && channels != 2) return dsp::Status::fail("unsupported channel count");
    Engine engine(sample_rate, channels == 2 ? dsp::Layout::Stereo : dsp::Layout::Mono);
    // The defaults are always valid. The flag is set again so that the host's
    // first settings also take effect at once.
    static_cast<void>(engine.apply(Settings{}));
    engine.first_apply_ = true;
    return engine;
}

Engine::Engine(float sample_rate, dsp::Layout layout)
    : sample_rate_(sample_rate),
      layout_(layout),
      tracker_(sample_rate, dsp::TrackerConfig{}, layout),
      meters_(sample_rate, k_meter_window_ms),
      bank_(sample_rate, static_cast<unsigned>(layout)),
      output_(sample_rate),
      input_(k_chunk),
      heard_(k_chunk),
      delayed_(k_chunk),
      wet_(k_chunk),
      output_frames_(k_chunk),
      dry_mono_(k_chunk),
      out_mono_(k_chunk) {}

Engine::Engine(Engine&&) noexcept = default;
Engine& Engine::operator=(Engine&&) noexcept = default;
Engine::~Engine() = default;

dsp::Status Engine::apply(const Settings& settings) {
    // Every part computes the same values from the same record: taking it
    // again changes nothing, unless the record is to apply at once.
    if (!first_apply_ && identical(settings, taken_)) return dsp::Status::ok();
    if (auto status = validate(settings); !status) return status;
    taken_ = settings;
    bank_.take(settings);
    output_.take(settings);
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
    meters_.reset();
    first_apply_ = true;
}

void Engine::note_on(uint8_t note) { tracker_.note_on(note); }
void Engine::note_off(uint8_t note) { tracker_.note_off(note); }

dsp::Frame Engine::process(dsp::Frame input) {
    dsp::Frame out;
    process({&input.left, &input.right, &out.left, &out.right}, 1);
    return out;
}

void Engine::process(const AudioIo& io, std::size_t frames) {
    const bool stereo = layout_ == dsp::Layout::Stereo;
    const bool from_sidechain = taken_.detect == Detect::Sidechain;
    sidechain_missing_ = from_sidechain && io.side_left == nullptr && taken_.source != Source::Midi;
    for (std::size_t start = 0; start < frames; start += k_chunk) {
        const std::size_t n = std::min(k_chunk, frames - start);
        gather(io.in_left + start, stereo && io.in_right != nullptr ? io.in_right + start : nullptr, input_.data(), n);
        if (from_sidechain && io.side_left != nullptr) {
            gather(io.side_left + start, stereo && io.side_right != nullptr ? io.side_right + start : nullptr,
                   heard_.data(), n);
        } else if (from_sidechain) {
            std::fill_n(heard_.begin(), n, dsp::Frame{});
        }
        run_chunk({from_sidechain ? heard_.data() : input_.data(), n}, start, io.notes);
        scatter(output_frames_.data(), false, io.out_left + start, n);
        if (io.out_right == nullptr) continue;
        if (stereo) {
            scatter(output_frames_.data(), true, io.out_right + start, n);
        } else {
            std::fill_n(io.out_right + start, n, 0.0f);
        }
    }
}

// The tracker runs ahead until a frame moves the pitch or changes the flags;
// the frames before it render with what was, that frame and the ones after it
// with what it decided.
void Engine::run_chunk(std::span<const dsp::Frame> heard, std::size_t first, NoteListener* notes) {
    const std::size_t frames = heard.size();
    // Settings and a reset act on the follower between blocks.
    note_active_ = tracker_.note_active();
    voiced_ = tracker_.voiced();
    tell_note(first, notes);
    const std::span<const dsp::Frame> input(input_.data(), frames);
    const std::span<dsp::Frame> delayed(delayed_.data(), frames);
    std::size_t tracked = 0;
    std::size_t rendered = 0;
    while (tracked < frames) {
        const dsp::TrackerRun run =
            tracker_.run(input.subspan(tracked), heard.subspan(tracked), delayed.subspan(tracked));
        tracked += run.frames;
        if (!run.decided) continue;
        render(rendered, tracked - 1);
        rendered = tracked - 1;
        move_pitch();
        tell_note(first + tracked - 1, notes);
    }
    render(rendered, frames);
}

void Engine::tell_note(std::size_t frame, NoteListener* notes) {
    const auto sounding =
        static_cast<int16_t>(voiced_ ? std::clamp(std::round(pitch_note_), 0.0f, k_highest_note) : -1.0f);
    if (sounding == told_note_) return;
    if (notes != nullptr && told_note_ >= 0) notes->note_changed(frame, static_cast<uint8_t>(told_note_), false);
    if (notes != nullptr && sounding >= 0) notes->note_changed(frame, static_cast<uint8_t>(sounding), true);
    told_note_ = sounding;
}

void Engine::move_pitch() {
    for (const dsp::PitchMove& move : tracker_.moves()) {
        if (move.kind == dsp::PitchMove::Kind::Bend) {
            bank_.bend(move.note);
        } else {
            bank_.set_pitch(move.note, move.glide);
            pitch_note_ = move.note;
        }
    }
    note_active_ = tracker_.note_active();
    voiced_ = tracker_.voiced();
}

// Frame by frame: filter bank step, output controls, filter, blend, meters.
// A segment starts with a full bank step and runs on while the coefficients
// stay; it ends where the meters start a block, so the fundamental they latch
// is the one of its first frame.
void Engine::render(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to;) {
        bank_.step(note_active_, voiced_);
        const float fundamental = voiced_ ? bank_.frequency() : 0.0f;
        const std::size_t limit = std::min(to - i, meters_.frames_left());
        const std::size_t n = 1 + bank_.coast(limit - 1);
        const std::span<const dsp::Frame> dry(delayed_.data() + i, n);
        const std::span<dsp::Frame> wet(wet_.data() + i, n);
        const std::span<dsp::Frame> out(output_frames_.data() + i, n);
        bank_.filter(dry, wet);
        output_.run(dry, wet, out);
        if (meters_.listens(fundamental)) {
            for (std::size_t k = 0; k < n; ++k) {
                dry_mono_[k] = dsp::mix_down(dry[k], layout_);
                out_mono_[k] = dsp::mix_down(out[k], layout_);
            }
        }
        meters_.run({dry_mono_.data(), n}, {out_mono_.data(), n}, fundamental);
        i += n;
    }
}

EngineSnapshot Engine::snapshot() const {
    EngineSnapshot s;
    s.level_in = meters_.levels(0);
    s.level_out = meters_.levels(1);
    s.frequency = bank_.frequency();
    s.latency = latency();
    s.sample_rate = sample_rate_;
    if (s.frequency > 0.0f && bank_.voiced()) {
        const float note = std::round(dsp::frequency_to_note(s.frequency));
        s.note = dsp::saturating_cast<uint8_t>(std::fmin(note, k_highest_note));
    }
    s.passing_through = bank_.passing_through();
    s.sidechain_missing = sidechain_missing_;
    return s;
}

uint32_t Engine::latency() const {
    return static_cast<uint32_t>(std::min<uint64_t>(tracker_.lookahead(), std::numeric_limits<uint32_t>::max()));
}

float Engine::sample_rate() const { return sample_rate_; }
unsigned Engine::channels() const { return static_cast<unsigned>(layout_); }

}  // namespace vorel::core
