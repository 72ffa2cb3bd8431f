#pragma once
// Eight synthetic bass signals with a per-sample ground truth of the sounding
// note, for measuring the pitch follower away from any host.
#include <cstdint>
#include <string>
#include <vector>

namespace offline {

// A note sounds from start (inclusive) to end (exclusive), in seconds.
struct NoteSegment {
    float start = 0.0f;
    float end = 0.0f;
    float note = 0.0f;
};

// What sounds at one sample.
enum class LabelKind : uint32_t {
    Note = 0,      // value = the note number
    Silence = 1,   // no note sounds
    Unscored = 2,  // the first 30 ms of a note, or a slide; value = time since the note began
};

struct Label {
    uint32_t kind = static_cast<uint32_t>(LabelKind::Silence);
    float value = 0.0f;
};

struct TestSignal {
    std::string name;
    std::vector<float> samples;  // mono
    std::vector<Label> labels;   // one per sample
};

// "growl", "hard growl", "wobble", "reese", "formant", "808 slide", "layered",
// "noise riser", in that order.
std::vector<TestSignal> test_signals(float sample_rate);

}  // namespace offline
