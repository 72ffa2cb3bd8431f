// MIDI notes reach the bands in step with the delayed audio.
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/notes.hpp"
#include "engine_harness.hpp"

namespace vorel::core {
namespace {

// MIDI-driven settings with the fundamental cut by 12 dB, so a tuned bank audibly changes the
// signal; smooth sets the glide time in ms.
Settings midi(float smooth = 10.0f) {
    Settings s;
    s.source = Source::Midi;
    s.smooth = smooth;
    s.gains[0] = -12.0f;
    return s;
}

void silence(Engine& engine, std::size_t count) {
    // Feeds count all-zero frames, moving the engine forward in time without any signal.
    for (std::size_t i = 0; i < count; ++i) engine.process({});
}

// The output frame that carries input frame `at`, with note 45 sent before input frame `note_at`.
float impulse_output(std::size_t at, std::size_t note_at) {
    Engine engine = testing::make_engine(midi());
    float carried = 0.0f;
    // Runs latency frames past the impulse, so the last output is the one that carries input frame
    // at.
    for (std::size_t i = 0; i <= at + engine.latency(); ++i) {
        if (i == note_at) engine.note_on(45);
        const float x = i == at ? 1.0f : 0.0f;
        carried = engine.process({x, x}).left;
    }
    return carried;
}

TEST(Midi, ANoteSentWithInputFrameNRetunesOutputFrameN) {
    constexpr std::size_t n = 1000;
    // Unfiltered, the impulse comes out as exactly 1; filtered by the bell it does not.
    EXPECT_EQ(impulse_output(n, n + 1), 1.0f);
    EXPECT_NE(impulse_output(n, n), 1.0f);

    Engine engine = testing::make_engine(midi());
    silence(engine, n);
    engine.note_on(45);
    // After latency frames the note has not yet reached the output; one more frame puts it there,
    // at 110 Hz for note 45.
    silence(engine, engine.latency());
    EXPECT_EQ(engine.snapshot().frequency, 0.0f);
    silence(engine, 1);
    EXPECT_FLOAT_EQ(engine.snapshot().frequency, 110.0f);
}

TEST(Midi, ALegatoNoteGlidesOverTheRetuneTime) {
    for (const float smooth : {30.0f, 0.0f}) {
        Engine engine = testing::make_engine(midi(smooth));
        engine.note_on(43);
        // As the first test shows, latency + 1 frames bring note 43 to the output.
        silence(engine, engine.latency() + 1);
        const float from = dsp::note_to_frequency(43.0f);
        const float to = dsp::note_to_frequency(55.0f);
        ASSERT_FLOAT_EQ(engine.snapshot().frequency, from);

        engine.note_on(55);
        // After latency frames the second note is at the output, so the next 480 frames are the
        // first 10 ms of the glide.
        silence(engine, engine.latency());
        const auto after_ms = [&](float ms) {
            // The time constant is smooth / 3 ms, and a smooth of 0 jumps straight to the new
            // note.
            return from + (to - from) * (smooth == 0.0f ? 1.0f : 1.0f - std::exp(-3.0f * ms / smooth));
        };
        silence(engine, 480);  // 10 ms
        EXPECT_NEAR(engine.snapshot().frequency, after_ms(10.0f), 0.3f) << "smooth " << smooth;
        // 960 more frames make 30 ms in all; with smooth 30 that is 1 - e^-3 of the way, about 95
        // %.
        silence(engine, 960);  // 30 ms
        EXPECT_NEAR(engine.snapshot().frequency, after_ms(30.0f), 0.3f) << "smooth " << smooth;
    }
}

TEST(Midi, ASourceChangeForgetsHeldNotes) {
    Engine engine = testing::make_engine(midi(30.0f));
    engine.note_on(45);
    silence(engine, engine.latency() + 1);
    ASSERT_EQ(engine.snapshot().note, std::optional<uint8_t>(45));

    Settings s = midi(30.0f);
    s.source = Source::Audio;
    // Leaving MIDI and coming back drops note 45 even though no note_off was sent.
    ASSERT_TRUE(engine.apply(s));
    silence(engine, 10);
    ASSERT_TRUE(engine.apply(midi(30.0f)));
    silence(engine, 10);
    EXPECT_FALSE(engine.snapshot().note.has_value());

    // With 45 forgotten, the next note starts a phrase and retunes at once instead of gliding.
    engine.note_on(50);
    silence(engine, engine.latency() + 1);
    EXPECT_FLOAT_EQ(engine.snapshot().frequency, dsp::note_to_frequency(50.0f));
}

TEST(Midi, NotesAbove127CountAs127) {
    Engine engine = testing::make_engine(midi());
    // 200 is taken as 127, and note_off(255) then releases that same 127.
    engine.note_on(200);
    silence(engine, engine.latency() + 1);
    EXPECT_FLOAT_EQ(engine.snapshot().frequency, dsp::note_to_frequency(127.0f));
    EXPECT_EQ(engine.snapshot().note, std::optional<uint8_t>(127));
    engine.note_off(255);
    silence(engine, engine.latency() + 1);
    EXPECT_FALSE(engine.snapshot().note.has_value());
}

}  // namespace
}  // namespace vorel::core
