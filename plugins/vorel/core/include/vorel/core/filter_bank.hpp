#pragma once
// The 64 bells that do the equalising: one on each of the harmonics 1 to 32 of
// the band frequency F and one half-way above each of them. New notes retune
// the bank at once, glides and bends move F with the retune smoother; gains
// follow the gain law and go flat while the followed note is unconfirmed.
//
// Per frame the bank is stepped (F, gains and coefficients brought up to date)
// and then filters the frame. Coefficients change only at refreshes (every
// 16th frame and at retunes), so frames between them are filtered as a block.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "bell.hpp"
#include "bell_cascade.hpp"
#include "dsp/frame.hpp"
#include "gain_law.hpp"
#include "settings.hpp"

namespace vorel::core {

class FilterBank {
public:
    // `channels`: 1 or 2, the channels filter() runs.
    FilterBank(float sample_rate, unsigned channels, CascadeKernel kernel = cascade_kernel());

    // Takes snap, the retune time, the width and the shaped band targets.
    void take(const Settings& settings);
    // The band gains jump to their targets instead of gliding there.
    void settle_gains();

    // A new note: F jumps to it unless glide is asked for and the retune time is above 0.
    void set_pitch(float note, bool glide);
    // A continuous change of the held note; ignored while snapping to semitones.
    void bend(float note);

    // Brings F, band gains and coefficients up to date for one frame.
    void step(bool note_active, bool voiced);
    // Steps up to `frames` further frames with the same flags, as long as no
    // coefficient can change on them; returns how many it stepped.
    std::size_t coast(std::size_t frames);
    // Frames through the active bands in band order with the coefficients of
    // the last step; `out` may be `in`. With one channel the right inputs are
    // not read and the right outputs are 0.
    void filter(std::span<const dsp::Frame> in, std::span<dsp::Frame> out);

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
    // A band's bell shape and the gain and width it was computed from.
    struct Shape {
        bool known = false;
        float gain = 0.0f;
        float width = 0.0f;
        BellShape shape;
    };

    void refresh(GainMove move);
    float band_target(std::size_t band) const;
    float moved_gain(float gain, float target, GainMove move) const;
    bool in_range(std::size_t band) const;
    // Whether what the band's coefficients depend on moved since they were
    // last computed; takes it as theirs, so set_coefficients must follow.
    bool tune(std::size_t band);
    // Computes the coefficients of these bands from their tunings, all
    // tangents first so that the bands' chains of operations overlap.
    void set_coefficients(std::span<const uint8_t> bands);
    // Lays the running bands out for the kernel, keeping the states of bands that stay on.
    void lay_out_lanes(std::span<const uint8_t> previous);
    // One frame's smoother step of F; false once it no longer moves.
    void approach_frequency();

    CascadeKernel kernel_;
    float sample_rate_;
    float highest_centre_;             // bands at or above this stay off
    float gain_coefficient_;           // 20 ms per refresh
    float retune_coefficient_ = 1.0f;  // smooth / 3 per frame

    bool snap_ = true;
    bool glides_ = true;  // smooth > 0
    float width_ = 20.0f;
    BandGains shaped_targets_{};

    float target_frequency_ = 0.0f;
    float frequency_ = 0.0f;
    bool retune_now_ = false;
    unsigned refresh_countdown_ = 0;
    // The last refresh changed nothing and nothing it reads has moved since,
    // so the next refresh will change nothing either.
    bool settled_ = false;
    // F stopped moving towards its target with the current retune coefficient.
    bool frequency_settled_ = false;

    bool voiced_ = false;
    bool sticky_pass_through_ = false;
    bool passing_through_ = false;

    BandGains gains_{};
    std::array<bool, k_band_count> active_{};
    std::array<BandCoefficients, k_band_count> coefficients_{};
    std::array<Tuning, k_band_count> tunings_{};
    std::array<Shape, k_band_count> shapes_{};
    // The active bands in band order, rebuilt at every refresh, and their
    // coefficients and filter states in the kernel's lanes.
    std::array<uint8_t, k_band_count> running_{};
    std::size_t running_count_ = 0;
    CascadeLanes lanes_;
};

}  // namespace vorel::core
