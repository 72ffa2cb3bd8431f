// The played-bass rules of the note follower against the default rules, on
// synthetic cases that tempt a quick follower: level changes that are not
// note starts, weak or missing fundamentals, attacks that settle from sharp,
// notes near the lowest fundamental searched, attacks that rumble below the
// lowest notes, fast notes and slides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "offline/score_tracker.hpp"
#include "offline/test_signals.hpp"

namespace {

using offline::Label;
using offline::LabelKind;
using offline::TrackerScore;

constexpr float k_rate = 48000.0f;
constexpr double k_onset_s = 0.03;  // the first 30 ms of a note are not scored

// One note of a case; a slide moves from `note` to `to` over its first `slide_s`.
struct Played {
    double start = 0.0;
    double end = 0.0;
    float note = 0.0f;
    float to = 0.0f;  // 0: no slide
    double slide_s = 0.0;
};

// How a case sounds: harmonic amplitudes, a second detuned voice, a pluck
// decay, a level pumped at a rate, as a sidechained bass would be, and a line
// an octave below that dies away, as in a slapped attack.
struct Voice {
    std::vector<float> harmonics;  // amplitude of harmonic 1, 2, ...
    float detune_cents = 0.0f;     // a second voice this far up
    double decay_s = 0.0;          // 0: sustained
    double pump_hz = 0.0;          // 0: steady level
    float sub_octave = 0.0f;       // amplitude of the line an octave below at the note's start
    float rumble = 0.0f;           // amplitude of a low thump at the note's start, as an acoustic bass's
};

constexpr double k_sub_octave_decay_s = 0.15;
constexpr double k_rumble_hz = 24.0;
constexpr double k_rumble_decay_s = 0.1;

struct HardCase {
    const char* name;
    Voice voice;
    std::vector<Played> notes;
    bool played_halves_errors = false;  // a fault of the defaults the played-bass rules mend
    bool played_settles = false;        // the played-bass rules make no extra note changes
    bool played_halves_misses = false;  // and misses the defaults make there
};

double frequency(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A sidechain duck: down to a tenth at every beat, back over most of it.
double pump_gain(double t, double hz) {
    if (hz == 0.0) return 1.0;
    const double phase = std::fmod(t * hz, 1.0);
    return 0.1 + 0.9 * std::min(1.0, phase / 0.6);
}

offline::TestSignal render(const HardCase& c) {
    const double end = c.notes.back().end + 0.3;
    const auto count = static_cast<std::size_t>(end * k_rate);
    offline::TestSignal signal{c.name, std::vector<float>(count, 0.0f),
                               std::vector<Label>(count, {static_cast<uint32_t>(LabelKind::Silence), 0.0f})};
    const int voices = c.voice.detune_cents != 0.0f ? 2 : 1;
    for (const Played& p : c.notes) {
        std::vector<double> phase(c.voice.harmonics.size() * voices, 0.0);
        double sub_phase = 0.0;
        const auto first = static_cast<std::size_t>(p.start * k_rate);
        const auto last = static_cast<std::size_t>(p.end * k_rate);
        for (std::size_t i = first; i < last; ++i) {
            const double since = (static_cast<double>(i) - static_cast<double>(first)) / k_rate;
            const double glide = p.to != 0.0f ? std::min(1.0, since / p.slide_s) : 0.0;
            const double note = p.note + glide * (p.to - p.note);
            double level = std::min(1.0, since / 0.002) * pump_gain(static_cast<double>(i) / k_rate, c.voice.pump_hz);
            if (c.voice.decay_s > 0.0) level *= std::exp(-since / c.voice.decay_s);
            sub_phase = std::fmod(sub_phase + std::numbers::pi * frequency(note) / k_rate, 2.0 * std::numbers::pi);
            double x = c.voice.sub_octave * std::exp(-since / k_sub_octave_decay_s) * std::sin(sub_phase) +
                       c.voice.rumble * std::exp(-since / k_rumble_decay_s) *
                           std::sin(2.0 * std::numbers::pi * k_rumble_hz * since);
            for (int v = 0; v < voices; ++v) {
                const double f0 = frequency(note) * std::pow(2.0, v * c.voice.detune_cents / 1200.0);
                for (std::size_t h = 0; h < c.voice.harmonics.size(); ++h) {
                    double& ph = phase[v * c.voice.harmonics.size() + h];
                    ph = std::fmod(ph + 2.0 * std::numbers::pi * f0 * static_cast<double>(h + 1) / k_rate,
                                   2.0 * std::numbers::pi);
                    x += c.voice.harmonics[h] * std::sin(ph);
                }
            }
            signal.samples[i] = static_cast<float>(0.25 * level * x / voices);
            const bool settled = since >= k_onset_s && (p.to == 0.0f || since >= p.slide_s);
            signal.labels[i] = settled ? Label{static_cast<uint32_t>(LabelKind::Note), p.to != 0.0f ? p.to : p.note}
                                       : Label{static_cast<uint32_t>(LabelKind::Unscored), static_cast<float>(since)};
        }
    }
    return signal;
}

// Notes of `seconds` each, back to back or with a gap, cycling through `line`.
std::vector<Played> line_of(std::vector<float> line, double seconds, double gap, int count) {
    std::vector<Played> notes;
    for (int i = 0; i < count; ++i) {
        const double start = 0.1 + i * seconds;
        notes.push_back({start, start + seconds - gap, line[static_cast<std::size_t>(i) % line.size()]});
    }
    return notes;
}

// Each note starting `semitones` sharp and settling onto its pitch over `slide_s`,
// as some slapped attacks do.
std::vector<Played> settling(std::vector<Played> notes, float semitones, double slide_s) {
    for (Played& p : notes) {
        p.to = p.note;
        p.note += semitones;
        p.slide_s = slide_s;
    }
    return notes;
}

std::vector<float> saw(int count) {
    std::vector<float> h;
    for (int i = 1; i <= count; ++i) h.push_back(1.0f / static_cast<float>(i));
    return h;
}

std::vector<HardCase> hard_cases() {
    const std::vector<float> riff = {28.0f, 28.0f, 31.0f, 33.0f, 40.0f, 35.0f, 28.0f, 38.0f};
    std::vector<float> weak = saw(10);
    weak[0] = 0.03f;
    std::vector<float> even = saw(10);
    for (std::size_t h = 1; h < even.size(); h += 2) even[h] *= 3.0f;
    return {
        {"detuned reese", {saw(12), 18.0f}, line_of(riff, 0.5, 0.0, 8)},
        {"pumped reese", {saw(12), 18.0f, 0.0, 2.0}, line_of({33.0f, 33.0f, 36.0f, 31.0f}, 1.0, 0.0, 4)},
        {"weak fundamental", {weak, 0.0f, 0.8}, line_of(riff, 0.25, 0.02, 16)},
        {"even harmonics", {even, 0.0f, 0.8}, line_of(riff, 0.25, 0.02, 16)},
        {"slapped attack", {saw(8), 0.0f, 0.8, 0.0, 2.0f}, line_of({40.0f, 45.0f, 43.0f, 38.0f}, 0.5, 0.0, 8), true},
        {"sharp attacks", {saw(8), 0.0f, 0.8}, settling(line_of(riff, 0.25, 0.06, 16), 2.0f, 0.04), false, true},
        {"rumbling attacks", {saw(8), 0.0f, 0.8, 0.0, 0.0f, 4.0f}, line_of(riff, 0.25, 0.0, 16), true, false, true},
        {"low notes", {saw(8), 0.0f, 0.8}, line_of({26.0f, 24.0f, 23.0f, 28.0f}, 0.3, 0.03, 12)},
        {"fast repeated notes", {saw(8), 0.0f, 0.15}, line_of({28.0f, 28.0f, 28.0f, 40.0f}, 0.12, 0.0, 24)},
        {"slides",
         {saw(8)},
         {{0.1, 0.6, 28.0f},
          {0.6, 1.2, 28.0f, 35.0f, 0.08},
          {1.2, 1.8, 35.0f, 40.0f, 0.06},
          {1.8, 2.4, 40.0f, 28.0f, 0.1}}},
    };
}

// On every case the played-bass rules are no worse than the defaults, and
// where the defaults hold an octave low or lose a rumbling attack's note they
// make under half the errors (and, for the rumble, under half the misses).
TEST(PlayedRules, AreNoWorseThanTheDefaultsOnHardCases) {
    dsp::FollowerSettings played;
    played.played = true;
    for (const HardCase& c : hard_cases()) {
        SCOPED_TRACE(c.name);
        const offline::TestSignal signal = render(c);
        const TrackerScore before = offline::score_tracker(k_rate, {}, {}, signal.samples, signal.labels);
        const TrackerScore after = offline::score_tracker(k_rate, {}, played, signal.samples, signal.labels);
        EXPECT_LE(after.error_rate, before.error_rate);
        EXPECT_LE(after.miss_rate, before.miss_rate);
        EXPECT_LE(after.extra_changes_per_s, before.extra_changes_per_s);
        if (c.played_halves_errors) {
            EXPECT_LT(after.error_rate, 0.5f * before.error_rate);
        }
        if (c.played_settles) {
            EXPECT_EQ(after.extra_changes_per_s, 0.0f);
        }
        if (c.played_halves_misses) {
            EXPECT_LT(after.miss_rate, 0.5f * before.miss_rate);
        }
    }
}

// On the eight built-in signals no figure is worse than with the defaults.
TEST(PlayedRules, AreNoWorseOnTheBuiltInSignals) {
    dsp::FollowerSettings played;
    played.played = true;
    for (const offline::TestSignal& signal : offline::test_signals(k_rate)) {
        SCOPED_TRACE(signal.name);
        const TrackerScore before = offline::score_tracker(k_rate, {}, {}, signal.samples, signal.labels);
        const TrackerScore after = offline::score_tracker(k_rate, {}, played, signal.samples, signal.labels);
        EXPECT_LE(after.error_rate, before.error_rate);
        EXPECT_LE(after.miss_rate, before.miss_rate);
        EXPECT_LE(after.extra_changes_per_s, before.extra_changes_per_s);
    }
}

}  // namespace
