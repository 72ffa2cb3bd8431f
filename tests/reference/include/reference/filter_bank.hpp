#pragma once
// The 64 bells that do the equalising: one on each of the harmonics 1 to 32 of
// the band frequency F and one half-way above each of them. New notes retune
// the bank at once, glides and bends move F with the retune smoother; gains
// follow the gain law and go flat while the followed note is unconfirmed.
#include <array>
#include <cstddef>
#include <cstdint>
#include "reference/shared.hpp"

#include "dsp/frame.hpp"
#include "reference/bell.hpp"
#include "vorel/core/gain_law.hpp"
#include "vorel/core/settings.hpp"

namespace vorel::reference {

class FilterBank {
public:
    explicit FilterBank(float sample_rate);

    // Takes snap, the retune time, the width and the shaped band targets.
    void take(const core::Settings& settings);
    // The band gains jump to their targets instead of gliding there.
    void settle_gains();

    // A new note: F jumps to it unless glide is asked for and the retune time is above 0.
    void set_pitch(float note, bool glide);
    // A continuous change of the held note; ignored while snapping to semitones.
    void bend(float note);

    // Brings F, band gains and coefficients up to date for one frame.
    void step(bool note_active, bool voiced);
    // One frame through the active bands, in band order; right is left alone with one channel.
    dsp::Frame filter(dsp::Frame x, unsigned channels);

    // No note, every band off with cleared states.
    void reset();

    float frequency() const { return frequency_; }
    float target_frequency() const { return target_frequency_; }
    bool voiced() const { return voiced_; }
    bool passing_through() const { return passing_through_; }
    float gain(std::size_t band) const { return gains_[band]; }
    bool active(std::size_t band) const { return active_[band]; }

private:
    enum class GainMove : uint8_t { Instant, Smoothed };

    // What each band's coefficients were last computed from.
    struct Tuning {
        float frequency = 0.0f;
        float width = 0.0f;
        float gain = 0.0f;
        bool operator==(const Tuning&) const = default;
    };

    void refresh(GainMove move);
    float band_target(std::size_t band) const;
    float moved_gain(float gain, float target, GainMove move) const;
    bool in_range(std::size_t band) const;
    void tune(std::size_t band);

    float sample_rate_;
    float highest_centre_;             // bands at or above this stay off
    float gain_coefficient_;           // 20 ms per refresh
    float retune_coefficient_ = 1.0f;  // smooth / 3 per frame

    bool snap_ = true;
    bool glides_ = true;  // smooth > 0
    float width_ = 20.0f;
    core::BandGains shaped_targets_{};

    float target_frequency_ = 0.0f;
    float frequency_ = 0.0f;
    bool retune_now_ = false;
    unsigned refresh_countdown_ = 0;

    bool voiced_ = false;
    bool sticky_pass_through_ = false;
    bool passing_through_ = false;

    core::BandGains gains_{};
    std::array<bool, core::k_band_count> active_{};
    std::array<BandCoefficients, core::k_band_count> coefficients_{};
    std::array<Tuning, core::k_band_count> tunings_{};
    std::array<std::array<BandState, 2>, core::k_band_count> states_{};  // per band: left, right
    // The active bands in band order, rebuilt at every refresh.
    std::array<uint8_t, core::k_band_count> running_{};
    std::size_t running_count_ = 0;
};

}  // namespace vorel::reference
