#include "dsp/pitch_detector.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/pitch_estimator.hpp"
#include "dsp/saturating_cast.hpp"

namespace dsp {
namespace {

// A detection needs at least this confidence to count as pitched.
constexpr float k_min_confidence = 0.5f;
// The level check lets through audio down to this far below the gate.
constexpr float k_quiet_margin_db = 6.0f;
// With the played-bass rules: a normalised difference under these at half or a
// third of the period says the octave or the twelfth up fits the window too.
constexpr float k_half_period_fit = 0.4f;
constexpr float k_third_period_fit = 0.3f;
// With the played-bass rules: notes this close above the lowest fundamental
// searched are flagged as near the floor.
constexpr float k_floor_semitones = 3.0f;
// With the played-bass rules: the highpass that keeps an attack's rumble (energy
// around 20 to 35 Hz that reads as a note near the floor or as no pitch) out of
// a second reading, two Butterworth sections in series (-6 dB here, 24 dB per
// octave below). A periodic note keeps its period through it, whatever it does
// to the fundamental's level.
constexpr float k_rumble_highpass_hz = 45.0f;

// A second-order Butterworth lowpass or highpass section.
FilterSection butterworth(float cutoff_hz, float sample_rate, bool lowpass) {
    const float w0 = 2.0f * std::numbers::pi_v<float> * std::min(std::max(cutoff_hz / sample_rate, 1e-5f), 0.49f);
    const float c = std::cos(w0);
    const float alpha = std::sin(w0) / std::numbers::sqrt2_v<float>;  // Q = 1/sqrt(2)
    const float a0 = 1.0f + alpha;
    FilterSection s;
    s.b0 = (lowpass ? 1.0f - c : 1.0f + c) / 2.0f / a0;
    s.b1 = (lowpass ? 1.0f - c : -(1.0f + c)) / a0;
    s.b2 = s.b0;
    s.a1 = -2.0f * c / a0;
    s.a2 = (1.0f - alpha) / a0;
    return s;
}

}  // namespace

FilterSection FilterSection::butterworth_lowpass(float cutoff_hz, float sample_rate) {
    return butterworth(cutoff_hz, sample_rate, true);
}

FilterSection FilterSection::butterworth_highpass(float cutoff_hz, float sample_rate) {
    return butterworth(cutoff_hz, sample_rate, false);
}

PitchDetector::PitchDetector(float sample_rate, const TrackerConfig& config, const TrackerGeometry& geometry)
    : config_(config),
      analysis_rate_(geometry.analysis_rate),
      floor_note_(frequency_to_note(config.min_hz) + k_floor_semitones),
      lowpass_{FilterSection::butterworth_lowpass(config.lowpass_hz, sample_rate),
               FilterSection::butterworth_lowpass(config.lowpass_hz, sample_rate)},
      decimation_(geometry.decimation),
      ring_(geometry.window_length, 0.0f),
      highpass_{FilterSection::butterworth_highpass(k_rumble_highpass_hz, analysis_rate_),
                FilterSection::butterworth_highpass(k_rumble_highpass_hz, analysis_rate_)},
      highpassed_ring_(geometry.window_length, 0.0f),
      window_(geometry.window_length, 0.0f),
      difference_(geometry.difference_length, 0.0f),
      highpassed_difference_(geometry.difference_length, 0.0f),
      hop_(geometry.hop) {}

float PitchDetector::oldest_hop_mean_square() const {
    const std::size_t count = std::min<std::size_t>(hop_, window_.size());
    float sum = 0.0f;
    for (std::size_t j = 0; j < count; ++j) sum += window_[j] * window_[j];
    return sum / static_cast<float>(count);
}

float PitchDetector::oldest_hop_peak() const {
    const std::size_t count = std::min<std::size_t>(hop_, window_.size());
    float peak = 0.0f;
    for (std::size_t j = 0; j < count; ++j) peak = std::fmax(peak, std::fabs(window_[j]));
    return peak;
}

// Both sections' states stay in registers for the whole block; the second
// section's chain on sample i overlaps the first's on sample i + 1.
void PitchDetector::lowpass(std::span<const Frame> input, Layout layout, std::span<float> out) {
    FilterSection first = lowpass_.first;
    FilterSection second = lowpass_.second;
    for (std::size_t i = 0; i < input.size(); ++i) out[i] = second.process(first.process(mix_down(input[i], layout)));
    lowpass_.first = first;
    lowpass_.second = second;
}

void PitchDetector::take_within_hop(std::span<const float> lowpassed) {
    // Every decimation-th sample goes to the ring, starting with the one that completes the current count.
    std::size_t i = decimation_ - decimation_count_ - 1;
    for (; i < lowpassed.size(); i += decimation_) {
        put(lowpassed[i]);
        if (++write_position_ == ring_.size()) write_position_ = 0;
        ++hop_count_;
    }
    decimation_count_ = (decimation_count_ + lowpassed.size()) % decimation_;
}

void PitchDetector::unroll(const std::vector<float>& ring) {
    const std::size_t n = ring.size();
    const std::size_t oldest = write_position_;
    std::copy(ring.begin() + oldest, ring.end(), window_.begin());
    std::copy(ring.begin(), ring.begin() + oldest, window_.begin() + (n - oldest));
}

Detection PitchDetector::detect(const FollowerSettings& settings, bool pitch, bool attack) {
    unroll(ring_);
    const float mean_square = oldest_hop_mean_square();
    const float floor = std::pow(10.0f, (settings.gate_db - k_quiet_margin_db) / 20.0f);
    if (mean_square < floor * floor) return {DetectionStatus::Quiet, mean_square};

    const float peak = settings.played ? oldest_hop_peak() : 0.0f;
    if (!pitch) return {DetectionStatus::Unpitched, mean_square, peak};
    const auto pitched = [](const PitchEstimate& e) { return e.found && e.confidence >= k_min_confidence; };
    const auto above_floor = [&](const PitchEstimate& e) {
        return pitched(e) && !(frequency_to_note(e.frequency_hz) < floor_note_);
    };
    PitchEstimate estimate = estimate_pitch(window_, analysis_rate_, config_.min_hz, config_.max_hz, difference_);
    std::span<const float> difference = difference_;
    if (settings.played && attack && !above_floor(estimate)) {
        unroll(highpassed_ring_);
        const PitchEstimate second =
            estimate_pitch(window_, analysis_rate_, config_.min_hz, config_.max_hz, highpassed_difference_);
        if (above_floor(second)) {
            estimate = second;
            difference = highpassed_difference_;
        }
    }
    if (!pitched(estimate)) return {DetectionStatus::Unpitched, mean_square, peak};
    const float note = frequency_to_note(estimate.frequency_hz);
    Detection detection{DetectionStatus::Pitched, snap_to_key(note, settings.scale, settings.note), peak};
    if (settings.played) {
        detection.octave_up_fits = shorter_period_fits(difference, estimate.frequency_hz, 2.0f, k_half_period_fit);
        detection.twelfth_up_fits = !detection.octave_up_fits &&
                                    shorter_period_fits(difference, estimate.frequency_hz, 3.0f, k_third_period_fit);
        detection.near_floor = note < floor_note_;
    }
    return detection;
}

// The deepest normalised difference within one lag of the period divided by
// `divisor`, as the estimate that filled `difference` left it, against
// `threshold`; lags the estimator does not search never fit.
bool PitchDetector::shorter_period_fits(std::span<const float> difference, float frequency_hz, float divisor,
                                        float threshold) const {
    const auto lag = saturating_cast<uint64_t>(std::round(analysis_rate_ / frequency_hz / divisor));
    const auto shortest = saturating_cast<uint64_t>(std::floor(analysis_rate_ / config_.max_hz));
    if (lag <= shortest || lag + 1 >= difference.size()) return false;
    return std::min({difference[lag - 1], difference[lag], difference[lag + 1]}) < threshold;
}

void PitchDetector::reset() {
    lowpass_.first.z1 = lowpass_.first.z2 = 0.0f;
    lowpass_.second.z1 = lowpass_.second.z2 = 0.0f;
    std::fill(ring_.begin(), ring_.end(), 0.0f);
    std::fill(highpassed_ring_.begin(), highpassed_ring_.end(), 0.0f);
    for (FilterSection& section : highpass_) section.z1 = section.z2 = 0.0f;
    decimation_count_ = 0;
    hop_count_ = 0;
}

}  // namespace dsp
