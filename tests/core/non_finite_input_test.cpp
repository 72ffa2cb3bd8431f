// A non-finite input sample enters the engine as silence: the output stays
// finite and is exactly what a 0 in its place gives, and the tracker keeps
// following later notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "dsp/notes.hpp"
#include "engine_harness.hpp"

namespace vorel::core {
namespace {

using testing::k_rate;
constexpr float k_inf = std::numeric_limits<float>::infinity();

// A bass tone at note 33 (A1) with its first harmonics.
std::vector<float> bass(std::size_t count, float note = 33.0f) {
    // Six partials at k times the note's frequency, each with amplitude 0.4 / k. Their peaks add
    // up to at most 0.4 * 2.45, about 0.98, so the tone stays below 1.
    const float f = dsp::note_to_frequency(note);
    std::vector<float> x(count, 0.0f);
    for (int k = 1; k <= 6; ++k) {
        const auto partial = testing::sine(k_rate, f * static_cast<float>(k), 0.4f / static_cast<float>(k), count);
        for (std::size_t i = 0; i < count; ++i) x[i] += partial[i];
    }
    return x;
}

struct PathCase {
    const char* name;
    Source source;
    bool bypass;
    float mix;
};

Settings settings_of(const PathCase& c) {
    // Every harmonic and between band is cut, so the tuned bank does work whenever it is in the
    // path; bypass and mix choose the path.
    Settings s;
    s.source = c.source;
    s.pitch.note = 33;
    s.gains.fill(-9.0f);
    s.between = -6.0f;
    s.bypass = c.bypass;
    s.mix = c.mix;
    return s;
}

// One frame at a time, or in blocks through the host's channel buffers.
std::vector<dsp::Frame> render(const Settings& s, const std::vector<float>& left, const std::vector<float>& right,
                               std::size_t block) {
    Engine engine = testing::make_engine(s, k_rate);
    std::vector<dsp::Frame> out(left.size());
    // A block of 1 uses per-frame process. Any other size uses block process with separate input
    // and output buffers, with the last block cut to what remains.
    if (block == 1) {
        for (std::size_t i = 0; i < left.size(); ++i) out[i] = engine.process({left[i], right[i]});
        return out;
    }
    std::vector<float> out_left(left.size()), out_right(left.size());
    for (std::size_t i = 0; i < left.size(); i += block) {
        const std::size_t n = std::min(block, left.size() - i);
        // Pointer order: left in, right in, left out, right out.
        engine.process({left.data() + i, right.data() + i, out_left.data() + i, out_right.data() + i}, n);
    }
    for (std::size_t i = 0; i < left.size(); ++i) out[i] = {out_left[i], out_right[i]};
    return out;
}

TEST(NonFiniteInput, IsTakenAsSilenceOnEveryPath) {
    const PathCase cases[] = {
        {"fixed note, bands active", Source::Note, false, 100.0f},
        {"bypassed", Source::Note, true, 100.0f},
        {"mix at 0", Source::Note, false, 0.0f},
        {"audio source", Source::Audio, false, 100.0f},
    };
    const std::size_t count = testing::frames(k_rate, 0.6f);
    // At 48 kHz this is 28800 frames with the bad sample at frame 9600; with blocks of 37 it falls
    // 17 frames into the block that starts at 9583.
    const std::size_t bad_at = testing::frames(k_rate, 0.2f);
    const auto tone = bass(count);
    // Which channel, and one frame at a time or in blocks (the sample lands inside a block).
    const std::pair<bool, std::size_t> placements[] = {{true, 1}, {false, 1}, {true, 37}, {false, 37}};
    for (const PathCase& c : cases) {
        for (const float bad : {std::numeric_limits<float>::quiet_NaN(), k_inf, -k_inf}) {
            for (const auto& [on_left, block] : placements) {
                auto left = tone;
                auto right = tone;
                (on_left ? left : right)[bad_at] = bad;
                auto zero_left = tone;
                auto zero_right = tone;
                (on_left ? zero_left : zero_right)[bad_at] = 0.0f;
                const auto got = render(settings_of(c), left, right, block);
                // The wanted render is the same tone with a 0 in the same place, so exact equality
                // shows the non-finite sample acted as silence and nothing else.
                const auto want = render(settings_of(c), zero_left, zero_right, block);
                for (std::size_t i = 0; i < count; ++i) {
                    // ASSERT stops at the first frame that differs, so one fault does not flood
                    // the output with failures.
                    ASSERT_TRUE(std::isfinite(got[i].left) && std::isfinite(got[i].right))
                        << c.name << ", " << bad << ", frame " << i;
                    ASSERT_EQ(got[i].left, want[i].left) << c.name << ", " << bad << ", frame " << i;
                    ASSERT_EQ(got[i].right, want[i].right) << c.name << ", " << bad << ", frame " << i;
                }
            }
        }
    }
}

TEST(NonFiniteInput, TheTrackerFollowsTheNextNote) {
    Settings s;
    s.source = Source::Audio;
    s.gains[2] = -12.0f;
    Engine engine = testing::make_engine(s, k_rate);
    testing::run(engine, bass(testing::frames(k_rate, 0.4f)));
    // NaN, +inf and -inf in a row on both channels, after the tracker has followed note 33 for 0.4
    // s.
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), k_inf, -k_inf}) engine.process({bad, bad});
    // 0.3 s of silence ends the first note before the next one starts.
    testing::run(engine, std::vector<float>(testing::frames(k_rate, 0.3f), 0.0f));
    // A new note, a fifth higher.
    const auto next = bass(testing::frames(k_rate, 0.5f), 40.0f);
    std::vector<float> out = testing::run(engine, next);
    for (float y : out) ASSERT_TRUE(std::isfinite(y));
    const EngineSnapshot snapshot = engine.snapshot();
    // The tracker reports 40, not 33, and is not passing through, so its state came through the
    // non-finite frames intact.
    EXPECT_EQ(snapshot.note, std::optional<uint8_t>(40));
    EXPECT_FALSE(snapshot.passing_through);
}

}  // namespace
}  // namespace vorel::core
