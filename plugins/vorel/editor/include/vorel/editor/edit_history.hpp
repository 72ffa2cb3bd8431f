#pragma once
// Undo and redo of the editor's own edits. One step is one finished edit: a
// drawing stroke, a shape, a knob drag from press to release, a typed value,
// a click on a toggle or choice (Bypass and the pitch options included), a
// preset loaded from the editor. A step holds the sound (every value of
// Settings: the parameters and the 32 drawn gains) as it was before the edit
// and after it, and which values the edit changed.
//
// The rule: undoing a step puts back the values that step changed as they
// were before it; redoing puts back the values it set. Values the step did
// not change keep whatever they hold now, so a change that came from the host
// between steps (automation, the host's own undo, a loaded state) is not
// undone, and a value the host moved after the editor set it still goes back
// to where it was before the editor's edit. Host changes are never steps.
//
// Limits: at most k_max_steps steps (the oldest is dropped), under 500 bytes
// each. A new edit after an undo drops the steps that could be redone.
//
// How a change becomes a step: every frame the editor hands follow() the
// frame's Settings copy before and after its widgets. Whatever a widget writes
// into the copy (EditorFrame::settings) is therefore recorded, so a preset
// loaded from the editor is one step: the preset bar writes the preset's whole
// sound into the frame's copy in one frame, and the same write-back as for any
// edit sends it to the host. GUI thread only.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "vorel/core/parameters.hpp"
#include "vorel/core/settings.hpp"

namespace vorel::editor {

// Which values of Settings differ: the drawn gains (as one value) and the
// parameters by row of k_params.
struct SoundChanges {
    bool gains = false;
    std::bitset<core::k_param_count> params;

    bool any() const { return gains || params.any(); }
};

// Compared bit for bit, so a value that is not a number is still the same value.
SoundChanges sound_changes(const core::Settings& a, const core::Settings& b);
bool same_gains(const core::Gains& a, const core::Gains& b);

class EditHistory {
public:
    static constexpr std::size_t k_max_steps = 200;

    enum class Move : uint8_t { None, Undo, Redo };

    // One frame's edits: its copy before and after the widgets. An edit lasts
    // while `open` (a pointer button is held) and becomes one step in the
    // first frame where it is not, unless it ends with every value back where
    // it started. (A value field changes its value once, when it is left.)
    void follow(const core::Settings& before, const core::Settings& after, bool open);

    // Asks for an undo or redo at the end of this frame (buttons, keys).
    void request(Move move) { requested_ = move; }
    // `current` after the requested move; `current` itself when nothing was
    // asked for, an edit is still open, or there is no step to move over.
    // Call after follow() in the same frame.
    core::Settings take_request(const core::Settings& current);

    bool can_undo() const { return undoable_ > 0; }
    bool can_redo() const { return undoable_ < steps_.size(); }
    std::size_t undo_steps() const { return undoable_; }
    std::size_t redo_steps() const { return steps_.size() - undoable_; }
    // What the next undo or redo changes: a parameter's name ("Tilt"),
    // "Drawn gains" or "Several values"; empty when there is no such step.
    std::string undo_label() const;
    std::string redo_label() const;

private:
    struct Step {
        core::Settings before;
        core::Settings after;
        SoundChanges changed;
    };

    std::deque<Step> steps_;    // oldest first
    std::size_t undoable_ = 0;  // steps_[0 .. undoable_) can be undone, the rest redone
    std::optional<Step> edit_;  // the edit in progress
    bool open_ = false;         // an edit could be going on (the last follow's `open`)
    Move requested_ = Move::None;
};

}  // namespace vorel::editor
