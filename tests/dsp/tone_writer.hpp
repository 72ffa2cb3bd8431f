#pragma once
// Builds mono test input piece by piece: sines that keep their phase across
// note changes, silence and white noise, at one sample rate.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

#include "dsp/notes.hpp"

namespace dsp::testing {

// The sample rate of the tests' input unless a test says otherwise.
inline constexpr float k_rate = 48000.0f;

class ToneWriter {
public:
    explicit ToneWriter(float sample_rate) : sample_rate_(sample_rate) {}

    ToneWriter& tone(float frequency_hz, float amplitude, float seconds) {
        const double increment = frequency_hz / static_cast<double>(sample_rate_);
        for (std::size_t i = 0, n = frames(seconds); i < n; ++i) {
            samples_.push_back(amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * phase_)));
            phase_ += increment;
            phase_ -= std::floor(phase_);
        }
        return *this;
    }
    ToneWriter& note(float note, float amplitude, float seconds) {
        return tone(note_to_frequency(note), amplitude, seconds);
    }
    ToneWriter& silence(float seconds) {
        samples_.resize(samples_.size() + frames(seconds), 0.0f);
        phase_ = 0.0;
        return *this;
    }
    ToneWriter& noise(float amplitude, float seconds) {
        for (std::size_t i = 0, n = frames(seconds); i < n; ++i) {
            noise_state_ ^= noise_state_ << 13;
            noise_state_ ^= noise_state_ >> 17;
            noise_state_ ^= noise_state_ << 5;
            samples_.push_back(amplitude * (static_cast<float>(noise_state_) * 0x1p-32f * 2.0f - 1.0f));
        }
        return *this;
    }

    std::size_t size() const { return samples_.size(); }
    const std::vector<float>& samples() const { return samples_; }

private:
    std::size_t frames(float seconds) const { return static_cast<std::size_t>(std::lround(seconds * sample_rate_)); }

    float sample_rate_;
    std::vector<float> samples_;
    double phase_ = 0.0;
    uint32_t noise_state_ = 0x2545f491u;
};

}  // namespace dsp::testing
