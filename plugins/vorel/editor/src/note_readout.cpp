/*
 * Turns the engine's snapshot and the settings into the NOTE section's text: a big line for the
 * note, a small line for its frequency or state, and a status line with the lookahead time and how
 * pitch is chosen. note_lines and status_line build the strings; note_readout draws them in order
 * with spacing. has_note picks whether the big line is drawn in ink or faint.
 */
#include "vorel/editor/note_readout.hpp"

#include <cstdio>

#include "dsp/notes.hpp"
#include "ui/fonts.hpp"
#include "ui/layout.hpp"
#include "ui/palette.hpp"
#include "ui/text.hpp"

namespace vorel::editor {
namespace {

constexpr const char* k_em_dash = "\u2014";
constexpr ui::TextStyle k_small_text = ui::regular(14.0f);
constexpr ui::TextStyle k_status_text = ui::regular(12.0f);

std::string hertz(const char* prefix, float hz) {
    char text[48];
    // One decimal, after the prefix: hertz("holding ", 55.0) gives "holding 55.0 Hz".
    std::snprintf(text, sizeof text, "%s%.1f Hz", prefix, hz);
    return text;
}

const char* scale_words(dsp::Scale scale) {
    switch (scale) {
        case dsp::Scale::Minor: return "minor";
        case dsp::Scale::Major: return "major";
        case dsp::Scale::Root: return "root only";
        case dsp::Scale::Off: break;
    }
    // Scale::Off yields an empty string; mode_text returns before using it in that case.
    return "";
}

std::string mode_text(const core::Settings& s) {
    switch (s.source) {
        case dsp::Source::Midi: return "following MIDI";
        case dsp::Source::Note: return "fixed on " + dsp::note_name(s.pitch.note);
        case dsp::Source::Audio: break;
    }
    // For audio, a key is named only while a scale is set: note 45 with Minor gives pitch class
    // 9's name followed by "minor".
    if (s.pitch.scale == dsp::Scale::Off) return "detecting pitch";
    return std::string("detecting pitch, key ") + dsp::pitch_class_name(s.pitch.note % 12) + " " +
           scale_words(s.pitch.scale);
}

}  // namespace

NoteLines note_lines(const core::EngineSnapshot& readout) {
    const bool has_note = readout.note.has_value();
    // Cases are tried in order: a note with a positive frequency, then passing through, then a
    // held frequency without a note, then nothing yet.
    if (has_note && readout.frequency > 0.0f) {
        return {dsp::note_name(*readout.note), hertz("", readout.frequency), true};
    }
    if (readout.passing_through) return {"?", "unsure: passing through", has_note};
    if (readout.frequency > 0.0f) return {k_em_dash, hertz("holding ", readout.frequency), has_note};
    return {k_em_dash, "no note yet", has_note};
}

std::string status_line(const core::EngineSnapshot& readout, const core::Settings& settings) {
    char lookahead[48];
    // latency is in samples: 480 samples at 48000 Hz gives 10 ms.
    const float ms = static_cast<float>(readout.latency) / readout.sample_rate * 1000.0f;
    std::snprintf(lookahead, sizeof lookahead, "%.0f ms lookahead \u00B7 ", ms);
    return lookahead + mode_text(settings);
}

void note_readout(EditorFrame& frame) {
    ui::section_title("NOTE");
    const NoteLines lines = note_lines(frame.state.readout);
    ui::label(lines.big, ui::BIG_NOTE, lines.has_note ? ui::INK : ui::FAINT);
    ui::label(lines.small, k_small_text, ui::MUTED);
    ui::add_space(6.0f);
    ui::label(status_line(frame.state.readout, frame.settings), k_status_text, ui::MUTED);
    ui::add_space(14.0f);
}

}  // namespace vorel::editor
