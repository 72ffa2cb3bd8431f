#pragma once
// The pitch tracker of one plug-in instance: the detector on the decimated
// input, the note follower that decides which note is followed, and the
// lookahead delay line that keeps the audio in step with those decisions.
// Audio thread only; every buffer is allocated by the constructor.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "follower_settings.hpp"
#include "frame.hpp"
#include "tracker_geometry.hpp"

namespace dsp {

// A pitch move decided during one step, replayed on the sink before it renders.
struct PitchCommand {
    enum class Kind : uint8_t { SetPitch, Bend };
    Kind kind = Kind::SetPitch;
    float note = 0.0f;
    bool glide = false;  // SetPitch only
};

class Tracker {
public:
    Tracker(float sample_rate, TrackerConfig config, unsigned channels);

    // L: the delay between an input frame and its output, one analysis window.
    uint64_t lookahead() const { return geometry_.lookahead; }
    const TrackerGeometry& geometry() const { return geometry_; }

    // A change of source returns the follower to Idle (the gate keeps its state).
    void take_settings(const FollowerSettings& settings);
    // Clears the audio and note history; keeps the time base and the last note.
    void reset();
    // Queue MIDI events stamped with the current time; notes above 127 become 127.
    void note_on(uint8_t note);
    void note_off(uint8_t note);

    // One input frame: runs the detector and follower, calls sink.set_pitch(note,
    // glide) and sink.bend(note) as decided, and returns sink.render(delayed
    // frame, note_active, voiced). Never allocates, locks or throws.
    template <class Sink>
    Frame step(Frame input, Sink& sink) {
        const Frame delayed = advance(input);
        for (const PitchCommand& command : pitch_commands()) {
            if (command.kind == PitchCommand::Kind::Bend) {
                sink.bend(command.note);
            } else {
                sink.set_pitch(command.note, command.glide);
            }
        }
        return sink.render(delayed, note_active_, voiced());
    }

    // Read-only views of the follower.
    const FollowerSettings& settings() const { return settings_; }
    Source source() const { return settings_.source; }
    bool note_active() const { return note_active_; }
    // The note can be relied on: always for MIDI and the fixed note, with
    // confidence for detected audio.
    bool voiced() const { return note_active_ && (settings_.source != Source::Audio || confident_); }
    bool confident() const { return confident_; }
    bool unsure() const { return unsure_; }
    bool searching() const { return searching_; }
    float followed_note() const { return followed_note_; }
    float smoothed_note() const { return smoothed_note_; }
    float confidence() const { return confidence_; }
    uint64_t now() const { return now_; }

private:
    // Steps the detector, gate and follower and the delay line for one frame,
    // recording the pitch commands; returns the frame of L samples ago.
    Frame advance(Frame input);
    std::span<const PitchCommand> pitch_commands() const { return {commands_.data(), command_count_}; }

    TrackerGeometry geometry_;
    unsigned channels_;
    FollowerSettings settings_{};

    uint64_t now_ = 0;
    std::vector<Frame> delay_line_;  // L + 1 frames
    std::size_t delay_position_ = 0;

    bool note_active_ = false;
    bool unsure_ = false;
    bool searching_ = false;
    bool confident_ = false;
    float followed_note_ = 0.0f;
    float smoothed_note_ = 0.0f;
    float confidence_ = 0.0f;

    std::array<PitchCommand, 2> commands_{};
    std::size_t command_count_ = 0;
};

}  // namespace dsp
