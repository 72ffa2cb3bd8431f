/*
 * Declares Vorel's named parameters with their ids, display names, ranges, defaults and units,
 * plus note-name text for the note parameter. all() lists them in host order. GainsField saves the
 * gains as a JSON float array read under the lock, and loads them back clamped.
 */
#include "vorel/plugin/vorel_params.hpp"

#include <algorithm>
#include <cmath>

#include "clap_abi/ext/params.hpp"
#include "dsp/notes.hpp"
#include "framework/json_values.hpp"

namespace vorel {
namespace {

// The order gives the indices source_of reads: 0 Audio, 1 MIDI, 2 Note.
constexpr framework::EnumVariant k_source_variants[] = {
    {"Audio", "audio"}, {"MIDI", "midi"}, {"Note", "note"}};
// Four entries in the index order scale_of casts: 0 through 3, with 0 meaning Off.
constexpr framework::EnumVariant k_scale_variants[] = {
    {"Off", "free"}, {"Minor", "minor"}, {"Major", "major"}, {"Root only", "root"}};

constexpr int32_t k_highest_midi_note = 127;

// The note parameter reads and writes note names ("F1"); typed notes must lie
// within the parameter's range.
std::string note_text(int32_t note) {
    // Clamping to 0..127 before the uint8_t cast keeps an out-of-range value from wrapping.
    return dsp::note_name(static_cast<uint8_t>(std::clamp<int32_t>(note, 0, k_highest_midi_note)));
}

std::optional<int32_t> parse_note(std::string_view text) {
    const auto note = dsp::parse_note_name(text);
    // Typed names are checked against the pitch range, not the full MIDI range, matching the
    // parameter's own bounds.
    if (!note || *note < dsp::k_lowest_pitch_note || *note > dsp::k_highest_pitch_note)
        return std::nullopt;
    return *note;
}

}  // namespace

PitchParams::PitchParams()
    : note("note", "Note", dsp::k_lowest_pitch_note, dsp::k_highest_pitch_note, 29,
           framework::IntText{note_text, parse_note}),
      scale("scale", "Key lock", k_scale_variants, 0),
      bends("bends", "Follow bends", false) {}

VorelParams::VorelParams()
    : source("source", "Pitch source", k_source_variants, 0),
      tilt("tilt", "Tilt", {-12.0f, 12.0f}, 0.0f, " dB/oct"),
      odd_even("odd-even", "Odd/Even", {-12.0f, 12.0f}, 0.0f, " dB"),
      between("between", "Between", {-24.0f, 12.0f}, 0.0f, " dB"),
      width("width", "Width", {5.0f, 50.0f}, 20.0f, " %"),
      smooth("smooth", "Smooth", {0.0f, 100.0f}, 10.0f, " ms"),
      gate("gate", "Gate", {-60.0f, -20.0f}, -42.0f, " dB"),
      mix("mix", "Mix", {0.0f, 100.0f}, 100.0f, " %"),
      output("output", "Output", {-12.0f, 12.0f}, 0.0f, " dB"),
      harmonics("harmonics", "Harmonics", 8, 32, 24),
      snap("snap", "Snap to semitone", true),
      bypass("bypass", "Bypass", false, clap_abi::param_is_bypass),
      editor_size("editor", k_default_editor_size, k_min_editor_size) {}

// Fifteen entries, matching k_param_count; the order is the host's listing order.
std::array<framework::Param*, VorelParams::k_param_count> VorelParams::all() {
    return {&source,  &pitch_params.note, &pitch_params.scale, &pitch_params.bends,
            &tilt,    &odd_even,          &between,            &width,
            &smooth,  &gate,              &mix,                &output,
            &harmonics, &snap,            &bypass};
}

// read waits for the lock and yields default gains once they are poisoned.
std::string GainsField::to_json() const {
    const Gains gains = lock_.read();
    return framework::json_float_array(gains);
}

bool GainsField::from_json(std::string_view text) {
    Gains gains{};
    // On a parse failure the stored gains stay as they were.
    if (!framework::parse_json_float_array(text, gains)) return false;
    // Infinite or NaN entries become 0; the rest are clamped to the gain range.
    for (float& gain : gains) gain = std::isfinite(gain) ? std::clamp(gain, k_lowest_gain, k_highest_gain) : 0.0f;
    lock_.write(gains);
    return true;
}

}  // namespace vorel
