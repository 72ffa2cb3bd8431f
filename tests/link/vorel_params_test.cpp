// Vorel's parameters turned into engine settings, and the drawn gains shared
// between a writer and the audio thread's single try.
#include <gtest/gtest.h>

#include <string>

#include "framework/json_values.hpp"
#include "vorel/link/vorel_params.hpp"

namespace vorel::link {
namespace {

// Every row below is moved off its default, so each expectation shows that build_settings took the
// current value and not the default.
TEST(BuildSettings, TakeTheCurrentValuesIncludingModulation) {
    VorelParams params;
    params.get<core::ParamId::tilt>().set(3.5f);
    params.get<core::ParamId::width>().set_modulation(0.5);  // 20 % -> 42.5 %
    params.get<core::ParamId::harmonics>().set(11);
    params.get<core::ParamId::snap>().set(false);
    // A normalized value of 1.0 is the top of the bypass range, which reads back as true.
    params.get<core::ParamId::bypass>().set_normalized(1.0);
    params.get<core::ParamId::bends>().set(true);
    params.get<core::ParamId::scale>().set(2);
    params.get<core::ParamId::note>().set(40);
    params.get<core::ParamId::source>().set(1);
    core::Gains drawn{};
    drawn[2] = -6.0f;
    // Only index 2 differs from zero, so the check on s.gains can tell these drawn gains apart
    // from the zero fallback passed to build_settings.
    params.gains_lock.write(drawn);

    // No writer holds the lock here, so the drawn gains are read and the empty fallback is not
    // used.
    const core::Settings s = build_settings(params, core::Gains{});
    EXPECT_EQ(s.gains, drawn);
    EXPECT_EQ(s.tilt, 3.5f);
    EXPECT_FLOAT_EQ(s.width, 42.5f);
    // Gate is never set above, so this expects its default.
    EXPECT_EQ(s.gate, -42.0f);
    EXPECT_EQ(s.harmonics, 11u);
    EXPECT_FALSE(s.snap);
    EXPECT_TRUE(s.bypass);
    EXPECT_TRUE(s.pitch.bends);
    EXPECT_EQ(s.pitch.scale, dsp::Scale::Major);
    EXPECT_EQ(s.pitch.note, 40);
    EXPECT_EQ(s.source, dsp::Source::Midi);
}

// One case: the raw integers written to the note, scale and source rows, then the note, scale and
// source the settings are expected to carry.
struct Loaded {
    int32_t note;
    int32_t scale;
    int32_t source;
    uint8_t pitch_note;
    dsp::Scale pitch_scale;
    dsp::Source pitch_source;
};

// A loaded state may hold values no control can set.
TEST(BuildSettings, MapLoadedValuesOutsideTheirSets) {
    // Traced: notes 5 and -9 come out as 12 and note 200 as 72, which fits a clamp to 12..72.
    // Scale 4 and -1 give Off, and source 3 and -1 give Audio. The in-range values 3 and 2 map to
    // Root and Note.
    const Loaded cases[] = {
        {5, 4, 3, 12, dsp::Scale::Off, dsp::Source::Audio},
        {200, -1, -1, 72, dsp::Scale::Off, dsp::Source::Audio},
        {-9, 3, 2, 12, dsp::Scale::Root, dsp::Source::Note},
    };
    for (const Loaded& c : cases) {
        VorelParams params;
        params.get<core::ParamId::note>().set(c.note);
        params.get<core::ParamId::scale>().set(c.scale);
        params.get<core::ParamId::source>().set(c.source);
        // Harmonics 40 and mix 250 are outside what a control offers, yet build_settings copies
        // them unchanged; it does not clamp them.
        params.get<core::ParamId::harmonics>().set(40);
        params.get<core::ParamId::mix>().set(250.0f);
        const core::Settings s = build_settings(params, core::Gains{});
        EXPECT_EQ(s.pitch.note, c.pitch_note) << c.note;
        EXPECT_EQ(s.pitch.scale, c.pitch_scale) << c.scale;
        EXPECT_EQ(s.source, c.pitch_source) << c.source;
        EXPECT_EQ(s.harmonics, 40u);  // passed on for the engine to refuse
        EXPECT_EQ(s.mix, 250.0f);
    }
}

// While the editor holds the write lock, a block keeps the previous gains.
TEST(BuildSettings, UseTheFallbackGainsWhileAWriterHoldsTheLock) {
    VorelParams params;
    core::Gains fallback{};
    fallback.fill(1.0f);
    core::Gains drawn{};
    drawn[0] = -3.0f;
    {
        // The writer lives until the closing brace, so every read inside the block runs while the
        // lock is held.
        auto writer = params.gains_lock.writer();
        writer.gains() = drawn;
        // With the lock held, read_settings gives the fallback and reports gains_read false, so
        // the caller can tell the gains are stale.
        const SettingsRead busy = read_settings(params, fallback);
        EXPECT_EQ(busy.settings.gains, fallback);
        EXPECT_FALSE(busy.gains_read);
        core::Gains out{};
        EXPECT_FALSE(params.gains_lock.try_read(out));
    }
    // The writer has been destroyed, which publishes what was assigned through writer.gains().
    const SettingsRead idle = read_settings(params, fallback);
    EXPECT_EQ(idle.settings.gains, drawn);
    EXPECT_TRUE(idle.gains_read);
}

// Every route by which a value, a modulation or the gains change counts in
// `changes`, once it is done; reading counts nothing.
struct Write {
    // Name printed when a case fails.
    const char* name;
    // Applies exactly one change to a fresh registry.
    void (*write)(VorelParams&);
};

TEST(VorelParamsChanges, CountEveryWriteAndNoRead) {
    // The list includes setting tilt to 0.0, the value it already holds, and a writer abandoned by
    // a throw. Each still counts as one change.
    const Write writes[] = {
        {"set", [](VorelParams& p) { p.get<core::ParamId::tilt>().set(3.5f); }},
        {"set to the same value", [](VorelParams& p) { p.get<core::ParamId::tilt>().set(0.0f); }},
        {"normalized", [](VorelParams& p) { p.at(0).set_normalized(0.5); }},
        {"modulation", [](VorelParams& p) { p.get<core::ParamId::width>().set_modulation(0.25); }},
        {"loaded value", [](VorelParams& p) { (void)p.at(1).load_value(framework::ParamValue{int32_t{40}}); }},
        {"loaded variant",
         [](VorelParams& p) { (void)p.at(0).load_value(framework::ParamValue{std::string("note")}); }},
        {"gains", [](VorelParams& p) { p.gains_lock.write(core::Gains{}); }},
        {"gains through the writer", [](VorelParams& p) { p.gains_lock.writer().gains()[4] = -2.0f; }},
        {"loaded gains",
         [](VorelParams& p) { (void)p.gains_field.from_json(framework::json_float_array(core::Gains{})); }},
        {"poisoning writer",
         [](VorelParams& p) {
             // The writer is destroyed while the exception unwinds. That counts as a change and
             // poisons the lock, as the last test shows.
             try {
                 auto writer = p.gains_lock.writer();
                 throw 1;
             } catch (int) {
             }
         }},
    };
    for (const Write& w : writes) {
        // A fresh registry for each case, so counts from earlier cases do not add up.
        VorelParams params;
        const uint64_t before = params.changes.read();
        w.write(params);
        // Exactly one increment per route, so a writer counts once when it finishes, not once for
        // each element it touches.
        EXPECT_EQ(params.changes.read(), before + 1) << w.name;
    }

    // Every read path runs here, and the counter must not move.
    VorelParams params;
    const uint64_t before = params.changes.read();
    (void)build_settings(params, core::Gains{});
    (void)params.gains_lock.read();
    (void)params.gains_field.to_json();
    for (std::size_t i = 0; i < core::k_param_count; ++i) (void)params.plain(i);
    EXPECT_EQ(params.changes.read(), before);
}

// A writer left by an exception poisons the lock: readers no longer trust the set.
TEST(BuildSettings, APoisonedLockGivesTheFallbackAndZeros) {
    VorelParams params;
    core::Gains drawn{};
    drawn.fill(-5.0f);
    // A known nonzero set goes in first, so a read that returned it would differ from both the
    // fallback and zeros.
    params.gains_lock.write(drawn);
    try {
        auto writer = params.gains_lock.writer();
        // A partial edit is left half done when the exception leaves the scope.
        writer.gains()[3] = 2.0f;
        throw 1;
    } catch (int) {
    }
    EXPECT_TRUE(params.gains_lock.poisoned());
    core::Gains fallback{};
    fallback.fill(1.0f);
    // A poisoned lock makes build_settings use the fallback, the same as a busy lock.
    EXPECT_EQ(build_settings(params, fallback).gains, fallback);
    // A plain read of a poisoned lock gives all zeros, not the earlier set or the half-written
    // one.
    EXPECT_EQ(params.gains_lock.read(), core::Gains{});
    params.gains_lock.write(drawn);  // the lock itself was released
}

}  // namespace
}  // namespace vorel::link
