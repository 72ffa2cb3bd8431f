#include "reference/filter_bank.hpp"

#include <cmath>
#include <utility>

#include "dsp/notes.hpp"
#include "reference/one_pole.hpp"

namespace vorel::reference {
namespace {

// While gliding the coefficients follow F on every 16th frame; gains move once per refresh.
constexpr unsigned k_refresh_interval = 16;
constexpr float k_gain_time_constant_ms = 20.0f;
constexpr float k_gain_snap_db = 1e-4f;
constexpr float k_highest_centre_share = 0.45f;  // of the sample rate

// Multiple of F at each band's centre: harmonics 1..32, then 1.5..32.5.
constexpr std::array<float, core::k_band_count> band_multiples() {
    std::array<float, core::k_band_count> m{};
    for (std::size_t j = 0; j < core::k_harmonic_count; ++j) {
        m[j] = static_cast<float>(j + 1);
        m[core::k_harmonic_count + j] = static_cast<float>(j + 1) + 0.5f;
    }
    return m;
}
constexpr std::array<float, core::k_band_count> k_multiples = band_multiples();

}  // namespace

FilterBank::FilterBank(float sample_rate)
    : sample_rate_(sample_rate),
      highest_centre_(k_highest_centre_share * sample_rate),
      gain_coefficient_(one_pole_coefficient(sample_rate / static_cast<float>(k_refresh_interval) *
                                             k_gain_time_constant_ms * 0.001f)) {}

void FilterBank::take(const core::Settings& settings) {
    // A step of F is 95 % done after smooth ms: three time constants.
    const float retune_ms = settings.smooth / 3.0f;
    retune_coefficient_ = retune_ms <= 0.0f ? 1.0f : one_pole_coefficient(retune_ms * 0.001f * sample_rate_);
    snap_ = settings.snap;
    glides_ = settings.smooth > 0.0f;
    width_ = settings.width;
    shaped_targets_ = core::target_gains(settings, false);
}

void FilterBank::settle_gains() {
    for (std::size_t j = 0; j < core::k_band_count; ++j) gains_[j] = band_target(j);
}

void FilterBank::set_pitch(float note, bool glide) {
    target_frequency_ = dsp::note_to_frequency(snap_ ? std::round(note) : note);
    if (!(glide && glides_)) retune_now_ = true;
}

void FilterBank::bend(float note) {
    if (!snap_) target_frequency_ = dsp::note_to_frequency(note);
}

void FilterBank::step(bool note_active, bool voiced) {
    // After a note ends the bank keeps the shape it had: pass-through only
    // changes while a note is followed.
    voiced_ = voiced;
    if (note_active) sticky_pass_through_ = !voiced;
    passing_through_ = sticky_pass_through_;

    const bool fresh = frequency_ == 0.0f;
    const bool retune = std::exchange(retune_now_, false);
    if (retune || (fresh && target_frequency_ > 0.0f)) {
        frequency_ = target_frequency_;
        refresh(fresh ? GainMove::Instant : GainMove::Smoothed);
        return;
    }
    approach(frequency_, target_frequency_, retune_coefficient_);
    if (refresh_countdown_ == 0) {
        refresh(GainMove::Smoothed);
    } else {
        --refresh_countdown_;
    }
}

dsp::Frame FilterBank::filter(dsp::Frame x, unsigned channels) {
    if (channels < 2) {
        for (std::size_t i = 0; i < running_count_; ++i) {
            const std::size_t j = running_[i];
            x.left = run_band(coefficients_[j], states_[j][0], x.left);
        }
        return x;
    }
    for (std::size_t i = 0; i < running_count_; ++i) {
        const std::size_t j = running_[i];
        x.left = run_band(coefficients_[j], states_[j][0], x.left);
        x.right = run_band(coefficients_[j], states_[j][1], x.right);
    }
    return x;
}

void FilterBank::reset() {
    target_frequency_ = 0.0f;
    frequency_ = 0.0f;
    retune_now_ = false;
    refresh_countdown_ = 0;
    voiced_ = sticky_pass_through_ = passing_through_ = false;
    active_.fill(false);
    states_ = {};
    running_count_ = 0;
}

void FilterBank::refresh(GainMove move) {
    running_count_ = 0;
    for (std::size_t j = 0; j < core::k_band_count; ++j) {
        gains_[j] = moved_gain(gains_[j], band_target(j), move);
        if (!in_range(j)) {
            active_[j] = false;  // states kept, cleared when the band comes back
            continue;
        }
        if (!active_[j]) states_[j] = {};
        active_[j] = gains_[j] != 0.0f;
        if (!active_[j]) continue;
        tune(j);
        running_[running_count_++] = static_cast<uint8_t>(j);
    }
    refresh_countdown_ = k_refresh_interval - 1;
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

void FilterBank::tune(std::size_t band) {
    // Coefficients are a pure function of F, width and gain: recompute only when one moved.
    const Tuning tuning{frequency_, width_, gains_[band]};
    if (tuning == tunings_[band]) return;
    tunings_[band] = tuning;
    const float m = k_multiples[band];
    // Q grows with the multiple, so every band is width percent of F wide in Hz.
    const float q = m / (width_ * 0.01f);
    coefficients_[band] = bell_coefficients(sample_rate_, m * frequency_, q, gains_[band]);
}

}  // namespace vorel::reference
