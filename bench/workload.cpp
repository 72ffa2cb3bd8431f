#include "workload.hpp"

#include <cmath>
#include <ctime>
#include <numbers>

namespace bench {
namespace {

constexpr float k_fundamental_hz = 43.65f;  // F1
constexpr uint64_t k_note_interval = 2048;  // frames between the gliding load's notes

// A bass tone with its first eight harmonics, one second long.
std::vector<float> bass_tone(float rate, float fundamental_hz, float amplitude) {
    std::vector<float> x(static_cast<std::size_t>(rate));
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double phase = 2.0 * std::numbers::pi * fundamental_hz * static_cast<double>(i) / rate;
        double sum = 0.0;
        for (int k = 1; k <= 8; ++k) sum += std::sin(phase * k) / k;
        x[i] = static_cast<float>(amplitude * sum);
    }
    return x;
}

// Idle hears the tone 20 dB under the gate: no note starts.
float amplitude_for(Load load) { return load == Load::Idle ? 0.003f : 0.3f; }

}  // namespace

vorel::core::Settings settings_for(Load load) {
    vorel::core::Settings s;
    if (load == Load::Idle) return s;  // the defaults: a flat shape, audio source
    s.source = load == Load::FixedNote ? dsp::Source::Note
               : load == Load::Gliding ? dsp::Source::Midi
                                       : dsp::Source::Audio;
    s.pitch.note = 29;  // F1, 43.65 Hz: band 32.5 sits near 1.4 kHz
    s.harmonics = 32;
    s.gains.fill(-6.0f);
    s.between = -3.0f;
    s.smooth = 100.0f;
    return s;
}

Feed::Feed(float sample_rate, Load load)
    : load_(load), tone_(bass_tone(sample_rate, k_fundamental_hz, amplitude_for(load))) {}

std::optional<uint8_t> Feed::note_before_block() {
    if (load_ != Load::Gliding || played_ < next_note_) return std::nullopt;
    next_note_ += k_note_interval;
    const uint8_t note = low_next_ ? 29 : 31;
    low_next_ = !low_next_;
    return note;
}

void Feed::fill(float* left, float* right, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        left[i] = tone_[position_];
        if (right != nullptr) right[i] = 0.5f * tone_[position_];
        position_ = position_ + 1 == tone_.size() ? 0 : position_ + 1;
    }
    played_ += frames;
}

double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

}  // namespace bench
