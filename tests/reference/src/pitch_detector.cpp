/*
 * Lowpasses the input through two identical Butterworth biquads, keeps every decimation-th sample
 * in a ring and flags the end of each hop. After a flagged step, detect rotates the ring into a
 * window, oldest sample first. It reports Quiet when the oldest hop is more than 6 dB under the
 * gate. Otherwise it runs the estimator, and a confident estimate becomes a note snapped to the
 * key.
 */
#include "reference/pitch_detector.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "reference/pitch_estimator.hpp"

namespace vorel::reference {
namespace {

// A detection needs at least this confidence to count as pitched.
constexpr float k_min_confidence = 0.5f;
// The level check lets through audio down to this far below the gate.
constexpr float k_quiet_margin_db = 6.0f;

}  // namespace

LowpassSection LowpassSection::butterworth(float cutoff_hz, float sample_rate) {
    // The cutoff is clamped to between 1e-5 and 0.49 of the sample rate so w0 stays below Nyquist;
    // 1000 Hz at 48000 Hz gives 0.0208.
    const float w0 = 2.0f * std::numbers::pi_v<float> * std::min(std::max(cutoff_hz / sample_rate, 1e-5f), 0.49f);
    const float c = std::cos(w0);
    const float alpha = std::sin(w0) / std::numbers::sqrt2_v<float>;  // Q = 1/sqrt(2)
    const float a0 = 1.0f + alpha;
    LowpassSection s;
    // Every coefficient is divided by a0, so the recursion below needs no leading denominator.
    s.b0 = (1.0f - c) / 2.0f / a0;
    s.b1 = (1.0f - c) / a0;
    s.b2 = s.b0;
    s.a1 = -2.0f * c / a0;
    s.a2 = (1.0f - alpha) / a0;
    return s;
}

// Transposed direct form II: z1 and z2 carry the two state values from one sample to the next.
float LowpassSection::process(float x) {
    const float y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
}

PitchDetector::PitchDetector(float sample_rate, const TrackerConfig& config, const TrackerGeometry& geometry)
    : config_(config),
      analysis_rate_(geometry.analysis_rate),
      first_(LowpassSection::butterworth(config.lowpass_hz, sample_rate)),
      second_(first_),
      decimation_(geometry.decimation),
      ring_(geometry.window_length, 0.0f),
      window_(geometry.window_length, 0.0f),
      difference_(geometry.difference_length, 0.0f),
      hop_(geometry.hop) {}

DetectorStep PitchDetector::input_step(float x) {
    const float d = second_.process(first_.process(x));
    // The filtered sample is returned at the full rate for the gate, while only every
    // decimation-th one enters the ring.
    if (++decimation_count_ < decimation_) return {d, false};
    decimation_count_ = 0;
    ring_[write_position_] = d;
    // After the write, write_position_ points at the oldest sample, which detect relies on.
    write_position_ = (write_position_ + 1) % ring_.size();
    if (++hop_count_ < hop_) return {d, false};
    hop_count_ = 0;
    return {d, true};
}

float PitchDetector::oldest_hop_mean_square() const {
    const std::size_t count = std::min<std::size_t>(hop_, window_.size());
    float sum = 0.0f;
    for (std::size_t j = 0; j < count; ++j) sum += window_[j] * window_[j];
    return sum / static_cast<float>(count);
}

Detection PitchDetector::detect(const FollowerSettings& settings) {
    const std::size_t n = ring_.size();
    const std::size_t oldest = write_position_;
    // The two copies unroll the ring so window_[0] is the oldest sample and the newest is last.
    std::copy(ring_.begin() + oldest, ring_.end(), window_.begin());
    std::copy(ring_.begin(), ring_.begin() + oldest, window_.begin() + (n - oldest));

    const float mean_square = oldest_hop_mean_square();
    // Mean square is compared with the squared amplitude floor: a gate of -40 dB gives a floor of
    // about 0.005, squared about 2.5e-5.
    const float floor = std::pow(10.0f, (settings.gate_db - k_quiet_margin_db) / 20.0f);
    if (mean_square < floor * floor) return {DetectionStatus::Quiet, mean_square};

    const PitchEstimate estimate = estimate_pitch(window_, analysis_rate_, config_.min_hz, config_.max_hz, difference_);
    // Written as !(>=) so a NaN confidence also counts as unpitched; Quiet and Unpitched carry the
    // mean square as their value.
    if (!estimate.found || !(estimate.confidence >= k_min_confidence)) return {DetectionStatus::Unpitched, mean_square};
    const float note = frequency_to_note(estimate.frequency_hz);
    return {DetectionStatus::Pitched, snap_to_key(note, settings.scale, settings.note)};
}

void PitchDetector::reset() {
    // The ring is zeroed, so the kept write position and window contents hold no old audio once
    // the ring is next unrolled.
    first_.z1 = first_.z2 = 0.0f;
    second_.z1 = second_.z2 = 0.0f;
    std::fill(ring_.begin(), ring_.end(), 0.0f);
    decimation_count_ = 0;
    hop_count_ = 0;
}

}  // namespace vorel::reference
