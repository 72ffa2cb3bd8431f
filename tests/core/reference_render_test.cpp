// The block engine against the reference per-frame engine, sample for sample:
// real signals at several rates, both layouts, every source, many shapes,
// random block sizes, parameter changes, MIDI notes at random frames and a
// state load while active. Every output sample, and every snapshot at a block
// end, must have identical bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "offline/test_signals.hpp"
#include "reference/engine.hpp"
#include "vorel/core/engine.hpp"

namespace vorel::core {
namespace {

// A MIDI event, sent just before the block's frame number frame is processed.
struct Note {
    std::size_t frame;  // within the block
    uint8_t note;
    bool on;
};

// The signal's left and right channels: the right one differs from the left.
struct Stereo {
    std::vector<float> left, right;
};

const Stereo& signal(float rate, std::size_t index) {
    // Built once per rate: the first request at a rate prepares every test signal at that rate,
    // and later calls only look it up.
    static std::map<std::pair<float, std::size_t>, Stereo> cache;
    auto found = cache.find({rate, index});
    if (found != cache.end()) return found->second;
    const auto signals = offline::test_signals(rate);
    for (std::size_t i = 0; i < signals.size(); ++i) {
        Stereo s;
        s.left = signals[i].samples;
        s.right.resize(s.left.size());
        for (std::size_t n = 0; n < s.left.size(); ++n) {
            // Right is 0.7 of left minus 0.3 of left 17 frames earlier; the first 17 frames have
            // no delayed term.
            s.right[n] = 0.7f * s.left[n] - (n >= 17 ? 0.3f * s.left[n - 17] : 0.0f);
        }
        cache.emplace(std::pair{rate, i}, std::move(s));
    }
    return cache.at({rate, index});
}

// Compares bit patterns, which is stricter than ==: 0 and -0 differ, and NaNs match only when
// their bits match.
bool same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// Levels, frequency and sample rate are compared by bits; latency, note and pass-through by value.
bool same(const EngineSnapshot& a, const EngineSnapshot& b) {
    for (std::size_t k = 0; k < a.level_in.size(); ++k) {
        if (!same(a.level_in[k], b.level_in[k]) || !same(a.level_out[k], b.level_out[k])) return false;
    }
    return same(a.frequency, b.frequency) && a.latency == b.latency && same(a.sample_rate, b.sample_rate) &&
           a.note == b.note && a.passing_through == b.passing_through;
}

// How a case drives the engines.
struct Drive {
    std::size_t largest_block = 4096;
    bool midi_notes = false;      // notes at random frames, some at block starts
    bool changes = false;         // a new random shape and output stage now and then
    bool source_changes = false;  // the source moves between all three now and then
    bool state_load = false;      // both engines re-created half-way, as a state load does
    bool frame_by_frame = false;  // the block engine is also driven one frame at a time
};

struct Case {
    const char* name;
    float rate;
    unsigned channels;
    std::size_t signal;  // index into test_signals
    std::function<void(Settings&)> shape;
    Drive drive;
    // Seeds the mt19937 that picks block sizes, shapes, sources and notes, so every run of a case
    // replays identically.
    uint32_t seed;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A random but valid shape, for the changes during a render.
void random_shape(Settings& s, std::mt19937& random) {
    std::uniform_real_distribution<float> gain(-24.0f, 12.0f);
    std::uniform_real_distribution<float> macro(-12.0f, 12.0f);
    // One gain in three is exactly 0 dB so that flat bands keep occurring; the others range from
    // -24 to 12 dB.
    for (float& g : s.gains) g = random() % 3 == 0 ? 0.0f : gain(random);
    s.tilt = random() % 2 ? 0.0f : macro(random);
    s.odd_even = random() % 2 ? 0.0f : macro(random);
    s.between = random() % 2 ? 0.0f : gain(random);
    s.width = std::uniform_real_distribution<float>(5.0f, 50.0f)(random);
    // 8 to 32 shaped harmonics.
    s.harmonics = 8 + static_cast<uint32_t>(random() % 25);
    s.smooth = random() % 3 == 0 ? 0.0f : std::uniform_real_distribution<float>(0.0f, 100.0f)(random);
    s.mix = random() % 2 ? 100.0f : std::uniform_real_distribution<float>(0.0f, 100.0f)(random);
    s.output = random() % 2 ? 0.0f : macro(random);
    s.bypass = random() % 5 == 0;
    s.snap = random() % 3 != 0;
}

class Renders {
public:
    // The source starts as Audio, and the case's shape may change it afterwards.
    Renders(const Case& c) : case_(c), random_(c.seed) {
        settings_.source = Source::Audio;
        c.shape(settings_);
        create();
    }

    void run() {
        const Stereo& x = signal(case_.rate, case_.signal);
        const std::size_t total = x.left.size();
        std::size_t position = 0;
        std::size_t block_index = 0;
        bool loaded = false;
        while (position < total) {
            // Block sizes are uniform from 1 to largest_block, cut short by what remains of the
            // signal.
            const std::size_t size = std::min<std::size_t>(total - position, 1 + random_() % case_.drive.largest_block);
            // The state load happens once, at the first block that starts past half the signal.
            if (case_.drive.state_load && !loaded && position > total / 2) {
                loaded = true;
                create();
            }
            if (case_.drive.changes && random_() % 4 == 0) random_shape(settings_, random_);
            if (case_.drive.source_changes && random_() % 5 == 0) {
                // A value from 0 to 2 cast to Source, so the source moves among its three values.
                settings_.source = static_cast<Source>(random_() % 3);
            }
            if (case_.drive.changes && random_() % 7 == 0) settings_.gate = -61.0f;  // refused, keeps the last
            block(x, position, size, notes(size));
            // The gate is restored after each block, so the refused value applies to that block
            // only.
            settings_.gate = -42.0f;
            position += size;
            ++block_index;
            // An ASSERT inside block returns only from block, so the loop checks for a failure
            // here and stops instead of rendering on.
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_GT(block_index, 0u);
    }

private:
    void create() {
        // Both engines are rebuilt from scratch and take the current settings, as a state load
        // would.
        reference_.emplace(reference::Engine::create(case_.rate, case_.channels).value());
        engine_.emplace(Engine::create(case_.rate, case_.channels).value());
        const bool ok_reference = static_cast<bool>(reference_->apply(settings_));
        const bool ok_engine = static_cast<bool>(engine_->apply(settings_));
        // Both must accept, or both refuse, the same settings.
        ASSERT_EQ(ok_reference, ok_engine);
        // Reset after apply, so both start from the same cleared state.
        reference_->reset();
        engine_->reset();
    }

    std::vector<Note> notes(std::size_t size) {
        std::vector<Note> out;
        if (!case_.drive.midi_notes) return out;
        // Zero to three notes per block. One in three lands at frame 0, notes range from 28 to 41,
        // and two in three are note-ons.
        const std::size_t count = random_() % 4;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t frame = random_() % 3 == 0 ? 0 : random_() % size;
            const auto note = static_cast<uint8_t>(28 + random_() % 14);
            out.push_back({frame, note, random_() % 3 != 0});
        }
        // stable_sort keeps same-frame notes in the order they were drawn, so both engines receive
        // them in the same sequence.
        std::stable_sort(out.begin(), out.end(), [](const Note& a, const Note& b) { return a.frame < b.frame; });
        return out;
    }

    void block(const Stereo& x, std::size_t position, std::size_t size, const std::vector<Note>& notes) {
        const float* left = x.left.data() + position;
        const float* right = x.right.data() + position;
        std::vector<float> want_left(size), want_right(size);
        // Both engines get the block's settings first and must agree on whether to accept them.
        const dsp::Status a = reference_->apply(settings_);
        const dsp::Status b = engine_->apply(settings_);
        ASSERT_EQ(static_cast<bool>(a), static_cast<bool>(b));

        std::size_t next = 0;
        for (std::size_t i = 0; i < size; ++i) {
            // The reference sends each note just before the first frame at or after the note's
            // frame.
            for (; next < notes.size() && notes[next].frame <= i; ++next) send(*reference_, notes[next]);
            const dsp::Frame y = reference_->process({left[i], right[i]});
            want_left[i] = y.left;
            want_right[i] = y.right;
        }

        // The block engine works on copies of the input, which its output overwrites.
        std::vector<float> got_left(left, left + size), got_right(right, right + size);
        next = 0;
        for (std::size_t from = 0; from < size;) {
            for (; next < notes.size() && notes[next].frame <= from; ++next) send(*engine_, notes[next]);
            // Every note at or before from has just been sent, so to is always past from, and each
            // run stops at the next note's frame, matching where the reference sent it.
            const std::size_t to = next < notes.size() ? notes[next].frame : size;
            if (case_.drive.frame_by_frame) {
                for (std::size_t i = from; i < to; ++i) {
                    const dsp::Frame y = engine_->process({got_left[i], got_right[i]});
                    got_left[i] = y.left;
                    got_right[i] = y.right;
                }
            } else {
                // In place, as the plug-in's buffers are.
                engine_->process(
                    {got_left.data() + from, got_right.data() + from, got_left.data() + from, got_right.data() + from},
                    to - from);
            }
            from = to;
        }
        for (std::size_t i = 0; i < size; ++i) {
            ASSERT_TRUE(same(got_left[i], want_left[i]) && same(got_right[i], want_right[i]))
                << "frame " << position + i << ": " << got_left[i] << " " << got_right[i] << " want " << want_left[i]
                << " " << want_right[i];
        }
        // Snapshots are compared only at block ends, where both engines have processed the same
        // frames.
        ASSERT_TRUE(same(engine_->snapshot(), reference_->snapshot())) << "snapshot after frame " << position + size;
    }

    template <class E>
    static void send(E& engine, const Note& n) {
        // Sends note_on or note_off, for either engine type.
        n.on ? engine.note_on(n.note) : engine.note_off(n.note);
    }

    const Case& case_;
    std::mt19937 random_;
    Settings settings_;
    // Held in optional so that create() can rebuild both engines in the middle of a render.
    std::optional<reference::Engine> reference_;
    std::optional<Engine> engine_;
};

void flat(Settings&) {}
void hollow(Settings& s) {
    s.gains[2] = -18.0f;
    s.gains[4] = -12.0f;
    s.gains[6] = -9.0f;
}
void odd_only(Settings& s) {
    for (std::size_t k = 1; k < s.gains.size(); k += 2) s.gains[k] = -24.0f;
    s.harmonics = 32;
}
void tilted(Settings& s) {
    s.tilt = -4.5f;
    s.odd_even = 3.0f;
}
void between(Settings& s) {
    s.gains.fill(-6.0f);
    s.between = -12.0f;
    s.harmonics = 32;
}
void eight(Settings& s) {
    s.gains.fill(6.0f);
    s.harmonics = 8;
    s.width = 50.0f;
}
void narrow(Settings& s) {
    s.gains.fill(-3.0f);
    s.width = 5.0f;
    s.pitch.bends = true;
    s.snap = false;
}
template <Source source>
void from(Settings& s) {
    s.source = source;
}
template <Source source, void (*shape)(Settings&)>
void both(Settings& s) {
    shape(s);
    s.source = source;
}

// Drive fields in order: largest_block, midi_notes, changes, source_changes, state_load,
// frame_by_frame. k_small keeps blocks to 64 frames. k_busy adds notes, shape changes and source
// changes. k_load changes shapes and reloads once. k_frames adds frame-by-frame driving with
// blocks of up to 512 frames.
constexpr Drive k_plain{};
constexpr Drive k_small{64};
constexpr Drive k_midi{4096, true};
constexpr Drive k_busy{4096, true, true, true};
constexpr Drive k_load{4096, false, true, false, true};
constexpr Drive k_frames{512, true, true, true, false, true};

// Eight signals: growl, hard growl, wobble, reese, formant, 808 slide, layered, noise riser.
const Case k_cases[] = {
    {"growl flat 48k stereo", 48000.0f, 2, 0, flat, k_plain, 1},
    {"growl hollow 44.1k stereo", 44100.0f, 2, 0, hollow, k_plain, 2},
    {"hard growl odd only 96k stereo", 96000.0f, 2, 1, odd_only, k_plain, 3},
    {"wobble tilt 48k mono", 48000.0f, 1, 2, tilted, k_small, 4},
    {"reese between 44.1k mono", 44100.0f, 1, 3, between, k_plain, 5},
    {"formant eight wide 96k stereo", 96000.0f, 2, 4, eight, k_plain, 6},
    {"808 slide bends narrow 48k stereo", 48000.0f, 2, 5, narrow, k_plain, 7},
    {"layered fixed note 44.1k stereo", 44100.0f, 2, 6, both<Source::Note, between>, k_plain, 8},
    {"noise riser fixed note 48k mono", 48000.0f, 1, 7, both<Source::Note, hollow>, k_plain, 9},
    {"growl midi 96k stereo", 96000.0f, 2, 0, both<Source::Midi, odd_only>, k_midi, 10},
    {"808 slide midi bends 44.1k mono", 44100.0f, 1, 5, both<Source::Midi, narrow>, k_midi, 11},
    {"reese midi small blocks 48k stereo", 48000.0f, 2, 3, both<Source::Midi, tilted>, k_small, 12},
    {"hard growl busy 48k stereo", 48000.0f, 2, 1, hollow, k_busy, 13},
    {"wobble busy 44.1k mono", 44100.0f, 1, 2, between, k_busy, 14},
    {"layered busy 96k stereo", 96000.0f, 2, 6, eight, k_busy, 15},
    {"noise riser busy 44.1k stereo", 44100.0f, 2, 7, from<Source::Audio>, k_busy, 16},
    {"formant state load 48k stereo", 48000.0f, 2, 4, odd_only, k_load, 17},
    {"808 slide state load 96k mono", 96000.0f, 1, 5, both<Source::Note, tilted>, k_load, 18},
    {"growl frame by frame 44.1k stereo", 44100.0f, 2, 0, hollow, k_frames, 19},
    {"reese frame by frame 48k mono", 48000.0f, 1, 3, narrow, k_frames, 20},
};

class ReferenceRender : public ::testing::TestWithParam<Case> {};

TEST_P(ReferenceRender, EverySampleAndSnapshotHasTheReferenceBits) {
    Renders renders(GetParam());
    renders.run();
}

INSTANTIATE_TEST_SUITE_P(Table, ReferenceRender, ::testing::ValuesIn(k_cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 // Test names may contain only letters, digits and underscores, so
                                 // spaces and dots become underscores.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace vorel::core
