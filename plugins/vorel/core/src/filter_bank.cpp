#include "vorel/core/filter_bank.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "dsp/notes.hpp"
#include "vorel/core/one_pole.hpp"

namespace vorel::core {
namespace {

// While gliding the coefficients follow F on every 16th frame; gains move once per refresh.
constexpr unsigned k_refresh_interval = 16;
constexpr float k_gain_time_constant_ms = 20.0f;
constexpr float k_gain_snap_db = 1e-4f;
constexpr float k_highest_centre_share = 0.45f;  // of the sample rate

// Multiple of F at each band's centre: harmonics 1..32, then 1.5..32.5.
constexpr std::array<float, k_band_count> band_multiples() {
    std::array<float, k_band_count> m{};
    for (std::size_t j = 0; j < k_harmonic_count; ++j) {
        m[j] = static_cast<float>(j + 1);
        m[k_harmonic_count + j] = static_cast<float>(j + 1) + 0.5f;
    }
    return m;
}
constexpr std::array<float, k_band_count> k_multiples = band_multiples();

bool same_bits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

}  // namespace

FilterBank::FilterBank(float sample_rate, unsigned channels, CascadeKernel kernel)
    : kernel_(kernel),
      sample_rate_(sample_rate),
      highest_centre_(k_highest_centre_share * sample_rate),
      gain_coefficient_(one_pole_coefficient(sample_rate / static_cast<float>(k_refresh_interval) *
                                             k_gain_time_constant_ms * 0.001f)),
      lanes_(channels) {}

void FilterBank::take(const Settings& settings) {
    // A step of F is 95 % done after smooth ms: three time constants.
    const float retune_ms = settings.smooth / 3.0f;
    retune_coefficient_ = retune_ms <= 0.0f ? 1.0f : one_pole_coefficient(retune_ms * 0.001f * sample_rate_);
    snap_ = settings.snap;
    glides_ = settings.smooth > 0.0f;
    width_ = settings.width;
    shaped_targets_ = target_gains(settings, false);
    settled_ = frequency_settled_ = false;
}

void FilterBank::settle_gains() {
    for (std::size_t j = 0; j < k_band_count; ++j) gains_[j] = band_target(j);
    settled_ = false;
}

void FilterBank::set_pitch(float note, bool glide) {
    target_frequency_ = dsp::note_to_frequency(snap_ ? std::round(note) : note);
    if (!(glide && glides_)) retune_now_ = true;
    frequency_settled_ = false;
}

void FilterBank::bend(float note) {
    if (snap_) return;
    target_frequency_ = dsp::note_to_frequency(note);
    frequency_settled_ = false;
}

void FilterBank::step(bool note_active, bool voiced) {
    // After a note ends the bank keeps the shape it had: pass-through only
    // changes while a note is followed.
    voiced_ = voiced;
    if (note_active) sticky_pass_through_ = !voiced;
    if (passing_through_ != sticky_pass_through_) settled_ = false;
    passing_through_ = sticky_pass_through_;

    const bool fresh = frequency_ == 0.0f;
    const bool retune = std::exchange(retune_now_, false);
    if (retune || (fresh && target_frequency_ > 0.0f)) {
        frequency_ = target_frequency_;
        frequency_settled_ = false;
        refresh(fresh ? GainMove::Instant : GainMove::Smoothed);
        return;
    }
    approach_frequency();
    if (refresh_countdown_ == 0) {
        refresh(GainMove::Smoothed);
    } else {
        --refresh_countdown_;
    }
}

std::size_t FilterBank::coast(std::size_t frames) {
    if (settled_ && frequency_settled_ && !retune_now_ && !(frequency_ == 0.0f && target_frequency_ > 0.0f)) {
        // Every frame only counts down to the next refresh, which changes nothing.
        refresh_countdown_ =
            (refresh_countdown_ + k_refresh_interval - frames % k_refresh_interval) % k_refresh_interval;
        return frames;
    }
    for (std::size_t n = 0; n < frames; ++n) {
        if (retune_now_ || (frequency_ == 0.0f && target_frequency_ > 0.0f)) return n;
        if (refresh_countdown_ == 0) {
            // This frame refreshes; that changes nothing only while F stays put.
            if (!(settled_ && frequency_settled_)) return n;
            refresh_countdown_ = k_refresh_interval - 1;
        } else {
            approach_frequency();
            --refresh_countdown_;
        }
    }
    return frames;
}

void FilterBank::approach_frequency() {
    if (frequency_settled_) return;
    float next = frequency_;
    approach(next, target_frequency_, retune_coefficient_);
    if (same_bits(next, frequency_)) {
        frequency_settled_ = true;  // the same step from the same values stays put
        return;
    }
    frequency_ = next;
    settled_ = false;
}

void FilterBank::filter(std::span<const dsp::Frame> in, std::span<dsp::Frame> out) {
    kernel_(lanes_, running_count_, in.data(), out.data(), in.size());
}

void FilterBank::reset() {
    target_frequency_ = 0.0f;
    frequency_ = 0.0f;
    retune_now_ = false;
    refresh_countdown_ = 0;
    settled_ = frequency_settled_ = false;
    voiced_ = sticky_pass_through_ = passing_through_ = false;
    active_.fill(false);
    running_count_ = 0;
    lanes_ = CascadeLanes(lanes_.channels);
}

void FilterBank::refresh(GainMove move) {
    const std::array<uint8_t, k_band_count> previous = running_;
    const std::size_t previous_count = running_count_;
    std::array<uint8_t, k_band_count> retuned;
    std::size_t retuned_count = 0;
    bool changed = false;
    running_count_ = 0;
    for (std::size_t j = 0; j < k_band_count; ++j) {
        const float gain = moved_gain(gains_[j], band_target(j), move);
        changed |= !same_bits(gain, gains_[j]);
        gains_[j] = gain;
        const bool was_active = active_[j];
        // Out of range the band's state is dropped; it starts from zero when it comes back.
        active_[j] = in_range(j) && gain != 0.0f;
        changed |= active_[j] != was_active;
        if (!active_[j]) continue;
        if (tune(j)) retuned[retuned_count++] = static_cast<uint8_t>(j);
        running_[running_count_++] = static_cast<uint8_t>(j);
    }
    set_coefficients({retuned.data(), retuned_count});
    changed |= retuned_count > 0;
    if (changed) lay_out_lanes({previous.data(), previous_count});
    settled_ = !changed;
    refresh_countdown_ = k_refresh_interval - 1;
}

void FilterBank::lay_out_lanes(std::span<const uint8_t> previous) {
    const std::span<const uint8_t> running(running_.data(), running_count_);
    if (std::ranges::equal(previous, running)) {
        // The same bands in the same lanes: only their coefficients move.
        for (std::size_t i = 0; i < running_count_; ++i) lanes_.set_coefficients(i, coefficients_[running_[i]]);
        return;
    }
    constexpr uint8_t k_none = 0xFF;
    std::array<uint8_t, k_band_count> old_position{};
    old_position.fill(k_none);
    for (std::size_t i = 0; i < previous.size(); ++i) old_position[previous[i]] = static_cast<uint8_t>(i);
    const CascadeLanes old = lanes_;
    lanes_ = CascadeLanes(old.channels);
    for (std::size_t i = 0; i < running_count_; ++i) {
        const std::size_t band = running_[i];
        lanes_.set_coefficients(i, coefficients_[band]);
        if (old_position[band] == k_none) continue;  // a band that comes on starts from zero
        for (unsigned channel = 0; channel < old.channels; ++channel) {
            lanes_.set_state(i, channel, old.state(old_position[band], channel));
        }
    }
}

float FilterBank::band_target(std::size_t band) const { return passing_through_ ? 0.0f : shaped_targets_[band]; }

float FilterBank::moved_gain(float gain, float target, GainMove move) const {
    if (move == GainMove::Instant) return target;
    approach(gain, target, gain_coefficient_);
    return std::fabs(gain - target) <= k_gain_snap_db ? target : gain;
}

bool FilterBank::in_range(std::size_t band) const {
    return !(frequency_ <= 0.0f) && !(k_multiples[band] * frequency_ >= highest_centre_);
}

bool FilterBank::tune(std::size_t band) {
    // Coefficients are a pure function of F, width and gain: recompute only when one moved.
    const Tuning tuning{frequency_, width_, gains_[band]};
    if (tuning == tunings_[band]) return false;
    tunings_[band] = tuning;
    // While F glides gain and width mostly stay: the band's shape is kept, not computed again.
    Shape& shape = shapes_[band];
    if (!shape.known || !same_bits(shape.gain, gains_[band]) || !same_bits(shape.width, width_)) {
        // Q grows with the multiple, so every band is width percent of F wide in Hz.
        const float q = k_multiples[band] / (width_ * 0.01f);
        shape = {true, gains_[band], width_, bell_shape(q, bell_amplitude(gains_[band]))};
    }
    return true;
}

void FilterBank::set_coefficients(std::span<const uint8_t> bands) {
    std::array<float, k_band_count> tangents;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        tangents[i] = bell_tangent(sample_rate_, k_multiples[bands[i]] * tunings_[bands[i]].frequency);
    }
    for (std::size_t i = 0; i < bands.size(); ++i) {
        coefficients_[bands[i]] = bell_coefficients_of_tangent(tangents[i], shapes_[bands[i]].shape);
    }
}

}  // namespace vorel::core
