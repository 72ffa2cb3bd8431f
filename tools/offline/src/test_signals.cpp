#include "offline/test_signals.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

#include "dsp/notes.hpp"
#include "dsp/saturating_cast.hpp"

namespace offline {
namespace {

constexpr float k_two_pi = 6.28318530717958647692f;
constexpr float k_fade_s = 0.005f;         // linear fade in and out of every note
constexpr float k_unscored_s = 0.03f;      // the attack of a note is not scored
constexpr uint64_t k_sweep_interval = 32;  // swept filters are redesigned this often

bool sweep_due(uint64_t index) { return index % k_sweep_interval == 0; }

// A phase in 0..1 that advances by frequency / sample rate per sample.
class Phase {
public:
    // Returns the phase before advancing.
    float advance(float increment) {
        const float before = value_;
        value_ += increment;
        value_ -= std::trunc(value_);
        return before;
    }
    void restart() { value_ = 0.0f; }

private:
    float value_ = 0.0f;
};

// A naive saw with a polynomial correction around its jump, so that the
// harmonics above half the sample rate do not fold back.
float band_limited_saw(float phase, float increment) {
    float correction = 0.0f;
    if (phase < increment) {
        const float x = phase / increment;
        correction = 2.0f * x - x * x - 1.0f;
    } else if (phase > 1.0f - increment) {
        const float x = (phase - 1.0f) / increment;
        correction = x * x + 2.0f * x + 1.0f;
    }
    return 2.0f * phase - 1.0f - correction;
}

float sine_of(float phase) { return std::sin(k_two_pi * phase); }

// Second-order section in transposed direct form II; redesigning it keeps the state.
class Biquad {
public:
    void design_lowpass(float frequency, float q, float sample_rate) {
        const float w0 = angular_frequency(frequency, sample_rate);
        const float c = std::cos(w0);
        const float alpha = std::sin(w0) / (2.0f * q);
        const float a0 = 1.0f + alpha;
        b0_ = (1.0f - c) / 2.0f / a0;
        b1_ = (1.0f - c) / a0;
        b2_ = b0_;
        a1_ = -2.0f * c / a0;
        a2_ = (1.0f - alpha) / a0;
    }

    // amplitude A: the gain in dB is 40 log10 A.
    void design_peaking(float frequency, float q, float amplitude, float sample_rate) {
        const float w0 = angular_frequency(frequency, sample_rate);
        const float c = std::cos(w0);
        const float alpha = std::sin(w0) / (2.0f * q);
        const float a0 = 1.0f + alpha / amplitude;
        b0_ = (1.0f + alpha * amplitude) / a0;
        b1_ = -2.0f * c / a0;
        b2_ = (1.0f - alpha * amplitude) / a0;
        a1_ = -2.0f * c / a0;
        a2_ = (1.0f - alpha / amplitude) / a0;
    }

    float process(float x) {
        const float y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    // Kept below Nyquist and above 0 so every filter stays stable.
    static float angular_frequency(float frequency, float sample_rate) {
        return k_two_pi * std::fmin(std::fmax(frequency / sample_rate, 1e-5f), 0.49f);
    }

    float b0_ = 0.0f, b1_ = 0.0f, b2_ = 0.0f, a1_ = 0.0f, a2_ = 0.0f;
    float z1_ = 0.0f, z2_ = 0.0f;
};

// Two identical lowpass sections in series.
class LowpassPair {
public:
    void design_lowpass(float frequency, float q, float sample_rate) {
        first_.design_lowpass(frequency, q, sample_rate);
        second_.design_lowpass(frequency, q, sample_rate);
    }
    float process(float x) { return second_.process(first_.process(x)); }

private:
    Biquad first_, second_;
};

// 32-bit xorshift, mapped to -1..1.
class WhiteNoise {
public:
    explicit WhiteNoise(uint32_t seed) : state_(seed) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) * 0x1p-32f * 2.0f - 1.0f;
    }

private:
    uint32_t state_;
};

float ramp(float seconds) { return std::fmin(1.0f, std::fmax(0.0f, seconds / k_fade_s)); }
float fades(float start, float end, float t) { return ramp(t - start) * ramp(end - t); }
float fades(const NoteSegment& segment, float t) { return fades(segment.start, segment.end, t); }

const NoteSegment* segment_at(const std::vector<NoteSegment>& segments, float t) {
    for (const NoteSegment& segment : segments) {
        if (segment.start <= t && t < segment.end) return &segment;
    }
    return nullptr;
}

Label label_of(const NoteSegment* segment, float t) {
    if (segment == nullptr) return {static_cast<uint32_t>(LabelKind::Silence), 0.0f};
    const float since_start = t - segment->start;
    if (since_start < k_unscored_s) return {static_cast<uint32_t>(LabelKind::Unscored), since_start};
    return {static_cast<uint32_t>(LabelKind::Note), segment->note};
}

// One sample of a signal: index, time, and the segment sounding then (or none).
// Voices run on every sample so that swept filters are redesigned on the same
// grid whether or not a note sounds; oscillators only advance inside notes.
template <class Voice>
TestSignal synthesize(std::string name, float seconds, std::vector<NoteSegment> segments, float sample_rate,
                      Voice voice) {
    const auto count = dsp::saturating_cast<std::size_t>(std::round(seconds * sample_rate));
    TestSignal signal{std::move(name), std::vector<float>(count), std::vector<Label>(count)};
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / sample_rate;
        const NoteSegment* segment = segment_at(segments, t);
        signal.labels[i] = label_of(segment, t);
        signal.samples[i] = voice(i, t, segment);
    }
    return signal;
}

// FM with the modulator an octave up and a slowly breathing index, saturated.
struct Growl {
    float sample_rate;
    Phase carrier, modulator;

    float operator()(uint64_t, float t, const NoteSegment* segment) {
        if (segment == nullptr) return 0.0f;
        const float f0 = dsp::note_to_frequency(segment->note);
        const float index = 3.0f + 3.0f * std::sin(k_two_pi * 3.0f * t);
        const float c = carrier.advance(f0 / sample_rate);
        const float m = modulator.advance(2.0f * f0 / sample_rate);
        const float y = std::tanh(2.5f * std::sin(k_two_pi * c + index * sine_of(m)));
        return 0.5f * y * fades(*segment, t);
    }
};

// Self-modulating FM with a 6 Hz LFO on the index and on a resonant peak.
struct HardGrowl {
    float sample_rate;
    Phase phase;  // carrier and modulator run at the same frequency
    Biquad peak;

    float operator()(uint64_t index, float t, const NoteSegment* segment) {
        const float lfo = std::sin(k_two_pi * 6.0f * t);
        if (sweep_due(index)) {
            peak.design_peaking(200.0f + 1800.0f * (0.5f + 0.5f * lfo), 3.0f, 1.9952624f, sample_rate);
        }
        if (segment == nullptr) return 0.0f;
        const float p = phase.advance(dsp::note_to_frequency(segment->note) / sample_rate);
        const float fm_index = 7.0f + 5.0f * lfo;
        const float y = std::tanh(4.0f * std::sin(k_two_pi * p + fm_index * sine_of(p)));
        return 0.15f * peak.process(y) * fades(*segment, t);
    }
};

// A saw through a resonant lowpass swept from 80 to 1500 Hz at 14/3 Hz.
struct Wobble {
    float sample_rate;
    Phase phase;
    Biquad resonant, smooth;

    float operator()(uint64_t index, float t, const NoteSegment* segment) {
        if (sweep_due(index)) {
            const float sweep = 0.5f - 0.5f * std::sin(k_two_pi * (14.0f / 3.0f) * t);
            const float cutoff = 80.0f * std::pow(18.75f, sweep);
            resonant.design_lowpass(cutoff, 6.0f, sample_rate);
            smooth.design_lowpass(cutoff, 0.7f, sample_rate);
        }
        if (segment == nullptr) return 0.0f;
        const float increment = 48.99942f / sample_rate;
        const float x = 0.3f * band_limited_saw(phase.advance(increment), increment);
        return smooth.process(resonant.process(x)) * fades(*segment, t);
    }
};

// Two saws detuned 6 cents up and down, lowpassed at 900 Hz.
struct Reese {
    float sample_rate;
    Phase upper, lower;
    LowpassPair lowpass;
    float note = std::numeric_limits<float>::quiet_NaN();
    float upper_increment = 0.0f, lower_increment = 0.0f;

    explicit Reese(float rate) : sample_rate(rate) { lowpass.design_lowpass(900.0f, 0.7f, rate); }

    float operator()(uint64_t, float t, const NoteSegment* segment) {
        if (segment == nullptr) return 0.0f;
        if (segment->note != note) change_note(segment->note);
        const float a = band_limited_saw(upper.advance(upper_increment), upper_increment);
        const float b = band_limited_saw(lower.advance(lower_increment), lower_increment);
        return lowpass.process((a + b) * 0.3f) * fades(*segment, t);
    }

    void change_note(float new_note) {
        note = new_note;
        const float f0 = dsp::note_to_frequency(note);
        upper_increment = f0 * 1.0034717f / sample_rate;
        lower_increment = f0 * 0.99654025f / sample_rate;
        upper.restart();
    }
};

// A quiet saw through two moving +18 dB peaks, over a sine fundamental.
struct Formant {
    float sample_rate;
    Phase phase;
    Biquad low_peak, high_peak;

    float operator()(uint64_t index, float t, const NoteSegment* segment) {
        if (sweep_due(index)) {
            const float v = 0.5f + 0.5f * std::sin(k_two_pi * 1.5f * t);
            low_peak.design_peaking(300.0f + 500.0f * v, 4.0f, 2.8183827f, sample_rate);
            high_peak.design_peaking(900.0f + 900.0f * v, 4.0f, 2.8183827f, sample_rate);
        }
        if (segment == nullptr) return 0.0f;
        const float increment = 41.20344f / sample_rate;
        const float p = phase.advance(increment);
        const float filtered = high_peak.process(low_peak.process(0.05f * band_limited_saw(p, increment)));
        return (0.4f * filtered + 0.06f * sine_of(p)) * fades(*segment, t);
    }
};

// A decaying saturated sine that slides down a fourth at 1 s.
struct Slide808 {
    static constexpr float start = 0.1f;
    static constexpr float slide_start = 1.0f;
    static constexpr float end = 3.0f;

    float sample_rate;
    Phase phase;

    float operator()(uint64_t, float t, const NoteSegment*) {
        if (!(start <= t && t < end)) return 0.0f;
        const float note = t < slide_start ? 36.0f : 36.0f - 5.0f * std::fmin((t - slide_start) / 0.06f, 1.0f);
        const float y = std::tanh(2.0f * sine_of(phase.advance(dsp::note_to_frequency(note) / sample_rate)));
        return 0.6f * std::exp(-(t - start) / 2.5f) * y * fades(start, end, t);
    }
};

// A sub sine, an FM layer an octave up and a little noise.
struct Layered {
    float sample_rate;
    Phase sub, carrier, modulator;
    WhiteNoise noise{0x9e3779b9u};

    float operator()(uint64_t, float t, const NoteSegment* segment) {
        if (segment == nullptr) return 0.0f;
        const float f0 = dsp::note_to_frequency(segment->note);
        const float sub_sine = sine_of(sub.advance(43.65353f / sample_rate)) * 0.3f;
        const float index = 2.0f + 2.0f * std::sin(k_two_pi * 2.0f * t);
        const float c = carrier.advance(2.0f * f0 / sample_rate);
        const float m = modulator.advance(3.0f * f0 / sample_rate);
        const float fm = std::tanh(2.0f * std::sin(k_two_pi * c + index * sine_of(m))) * 0.35f;
        return (sub_sine + fm + noise.next() * 0.05f) * fades(*segment, t);
    }
};

// Lowpassed noise rising over three seconds: there is never a note.
struct NoiseRiser {
    WhiteNoise noise{0x12345678u};
    LowpassPair lowpass;

    explicit NoiseRiser(float sample_rate) { lowpass.design_lowpass(600.0f, 0.7f, sample_rate); }

    float operator()(uint64_t, float t, const NoteSegment*) {
        return lowpass.process(noise.next() * 0.6f * (t / 3.0f));
    }
};

TestSignal slide_808(float sample_rate) {
    TestSignal signal = synthesize("808 slide", 3.2f, {{0.1f, 1.0f, 36.0f}, {1.0f, 3.0f, 31.0f}}, sample_rate,
                                   Slide808{sample_rate, {}});
    // The slide itself has no single right note.
    constexpr float slide_end = 1.1f;
    for (std::size_t i = 0; i < signal.labels.size(); ++i) {
        const float t = static_cast<float>(i) / sample_rate;
        if (Slide808::slide_start <= t && t < slide_end) {
            signal.labels[i] = {static_cast<uint32_t>(LabelKind::Unscored), t - Slide808::slide_start};
        }
    }
    return signal;
}

}  // namespace

std::vector<TestSignal> test_signals(float sample_rate) {
    const float sr = sample_rate;
    std::vector<TestSignal> signals;
    signals.push_back(synthesize("growl", 4.0f, {{0.1f, 1.9f, 29.0f}, {2.0f, 3.9f, 32.0f}}, sr, Growl{sr, {}, {}}));
    signals.push_back(synthesize("hard growl", 4.0f, {{0.1f, 1.0f, 31.0f}, {1.0f, 2.0f, 34.0f}, {2.1f, 3.9f, 29.0f}},
                                 sr, HardGrowl{sr, {}, {}}));
    signals.push_back(synthesize("wobble", 4.0f, {{0.1f, 3.9f, 31.0f}}, sr, Wobble{sr, {}, {}, {}}));
    signals.push_back(synthesize("reese", 4.0f, {{0.1f, 2.0f, 33.0f}, {2.0f, 3.9f, 38.0f}}, sr, Reese{sr}));
    signals.push_back(synthesize("formant", 4.0f, {{0.1f, 3.9f, 28.0f}}, sr, Formant{sr, {}, {}, {}}));
    signals.push_back(slide_808(sr));
    signals.push_back(synthesize("layered", 4.0f, {{0.1f, 3.9f, 29.0f}}, sr, Layered{sr, {}, {}, {}}));
    signals.push_back(synthesize("noise riser", 3.0f, {}, sr, NoiseRiser{sr}));
    return signals;
}

}  // namespace offline
