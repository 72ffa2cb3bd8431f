/*
 * Fills a Settings record field by field from the named parameters, with the gains from a single
 * try of the lock or else the fallback. Indexed choices are mapped into the engine's enums: source
 * 1 gives Midi, 2 gives Note, and anything else gives Audio. Scale indices 0..3 are cast straight
 * to Scale, and any other index gives Off. The note is clamped to the pitch range.
 */
#include <algorithm>

#include "vorel/plugin/vorel_params.hpp"

namespace vorel {
namespace {

constexpr int32_t k_scale_count = 4;

Source source_of(int32_t index) {
    switch (index) {
        case 1: return Source::Midi;
        case 2: return Source::Note;
        default: return Source::Audio;
    }
}

Scale scale_of(int32_t index) {
    // For example, index 4 or -1 gives Scale::Off.
    return index >= 0 && index < k_scale_count ? static_cast<Scale>(index) : Scale::Off;
}

uint8_t pitch_note_of(int32_t note) {
    // Clamping before the uint8_t cast keeps, for example, 300 from wrapping to 44.
    return static_cast<uint8_t>(std::clamp<int32_t>(note, dsp::k_lowest_pitch_note, dsp::k_highest_pitch_note));
}

}  // namespace

Settings build_settings(const VorelParams& params, const Gains& fallback) {
    Settings settings;
    if (!params.gains_lock.try_read(settings.gains)) settings.gains = fallback;
    settings.tilt = params.tilt.value();
    settings.odd_even = params.odd_even.value();
    settings.between = params.between.value();
    settings.width = params.width.value();
    settings.smooth = params.smooth.value();
    settings.gate = params.gate.value();
    settings.mix = params.mix.value();
    settings.output = params.output.value();
    // Clamping to 0 first keeps a negative count from becoming a huge unsigned number, such as -1
    // turning into 4294967295.
    settings.harmonics = static_cast<uint32_t>(std::max<int32_t>(params.harmonics.value(), 0));
    settings.source = source_of(params.source.value());
    settings.pitch.bends = params.pitch_params.bends.value();
    settings.pitch.scale = scale_of(params.pitch_params.scale.value());
    settings.pitch.note = pitch_note_of(params.pitch_params.note.value());
    settings.snap = params.snap.value();
    settings.bypass = params.bypass.value();
    return settings;
}

}  // namespace vorel
