#include "dsp/notes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace dsp {
namespace {

TEST(NoteModel, ConvertsBetweenNotesAndFrequencies) {
    EXPECT_EQ(note_to_frequency(69.0f), 440.0f);
    EXPECT_EQ(frequency_to_note(440.0f), 69.0f);
    EXPECT_NEAR(note_to_frequency(29.0f), 43.6535f, 1e-3f);
    EXPECT_NEAR(frequency_to_note(110.0f), 45.0f, 1e-5f);
    // A zero or negative frequency is floored at 0.001 Hz instead of giving -inf.
    EXPECT_NEAR(frequency_to_note(0.0f), -155.966f, 5e-3f);
    EXPECT_EQ(frequency_to_note(-5.0f), frequency_to_note(0.001f));
}

TEST(NoteModel, NamesNotesWithSharpsOrFlats) {
    EXPECT_EQ(note_name(29), "F1");
    EXPECT_EQ(note_name(0), "C-1");
    EXPECT_EQ(note_name(61), "C#4");
    EXPECT_EQ(note_name(61, true), "Db4");
    EXPECT_EQ(note_name(60), "C4");
    EXPECT_EQ(note_name(127), "G9");
}

TEST(NoteModel, ParsesNoteNames) {
    struct Case {
        const char* text;
        std::optional<uint8_t> note;
    };
    const Case cases[] = {
        {" f1 ", 29},
        {"\tF1\n", 29},
        {"Bb2", 46},
        {"AB2", 44},
        {"c-1", 0},
        {"G9", 127},
        {"C#3", 49},
        {"db4", 61},
        {"C4", 60},
        {"\xC2\xA0"
         "C4",
         60},
        {"F", {}},
        {"1", {}},
        {"F 1", {}},
        {"F+1", {}},
        {"E#2", {}},
        {"Fb2", {}},
        {"B#1", {}},
        {"Cb3", {}},
        {"C#-2", {}},
        {"G#9", {}},
        {"C-2", {}},
        {"", {}},
        {"   ", {}},
        {"Cx1", {}},
        {"Bbb1", {}},
        {"C-", {}},
        {"C--1", {}},
        {"C1x", {}},
        {"C1-", {}},
        {"H1", {}},
        // Octaves whose note number only fits after wrapping around 32 bits.
        {"C4294967296", {}},
        {"C2147483647", {}},
        {"C1073741823", {}},
        {"C-1073741825", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_note_name(c.text), c.note) << '"' << c.text << '"';
    }
}

TEST(NoteModel, NameAndParseRoundTripEveryNote) {
    for (int note = 0; note <= 127; ++note) {
        const auto n = static_cast<uint8_t>(note);
        EXPECT_EQ(parse_note_name(note_name(n)), n);
        EXPECT_EQ(parse_note_name(note_name(n, true)), n);
    }
}

TEST(NoteModel, ValidatesThePitchNote) {
    for (uint8_t note : {11, 73, 0, 255}) {
        const Status status = validate(Pitch{false, Scale::Off, note});
        ASSERT_FALSE(status) << int(note);
        EXPECT_STREQ(status.error, "Note out of range");
    }
    for (uint8_t note : {12, 29, 72}) {
        EXPECT_TRUE(validate(Pitch{true, Scale::Root, note})) << int(note);
    }
}

TEST(NoteModel, SnapsToTheNearestNoteOfTheKey) {
    struct Case {
        float note;
        Scale scale;
        uint8_t root;
        float snapped;
    };
    const Case cases[] = {
        // Major on C: an equal distance picks the lower note.
        {6.0f, Scale::Major, 0, 5.0f},
        {6.4f, Scale::Major, 0, 7.0f},
        {65.4f, Scale::Major, 0, 65.0f},
        {66.5f, Scale::Major, 0, 67.0f},
        {61.0f, Scale::Major, 60, 60.0f},  // the root's octave plays no part
        // Minor on A: G# is out of the key, G and A are equally near.
        {56.0f, Scale::Minor, 69, 55.0f},
        {56.2f, Scale::Minor, 69, 57.0f},
        // Root on F: the octave comes from the note.
        {40.3f, Scale::Root, 29, 41.0f},
        {46.9f, Scale::Root, 29, 41.0f},
        {47.0f, Scale::Root, 29, 41.0f},
        {47.6f, Scale::Root, 29, 53.0f},
        {53.2f, Scale::Root, 41, 53.0f},
        // Off keeps the fraction.
        {40.3f, Scale::Off, 29, 40.3f},
        {-3.7f, Scale::Off, 29, -3.7f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(snap_to_key(c.note, c.scale, c.root), c.snapped)
            << c.note << " scale " << int(c.scale) << " root " << int(c.root);
    }
}

TEST(NoteModel, SnapsNonFiniteNotesToFiniteOnes) {
    // NaN rounds to note 0; infinities saturate instead of overflowing.
    EXPECT_EQ(snap_to_key(std::numeric_limits<float>::quiet_NaN(), Scale::Major, 0), 0.0f);
    EXPECT_TRUE(std::isfinite(snap_to_key(std::numeric_limits<float>::infinity(), Scale::Root, 0)));
    EXPECT_TRUE(std::isfinite(snap_to_key(-std::numeric_limits<float>::infinity(), Scale::Minor, 5)));
    EXPECT_TRUE(std::isnan(snap_to_key(std::numeric_limits<float>::quiet_NaN(), Scale::Off, 0)));
}

}  // namespace
}  // namespace dsp
