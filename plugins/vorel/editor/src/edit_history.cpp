/*
 * Records finished edits as undo steps and applies undo or redo requests to the current values.
 * follow() gets each frame's unedited and edited values and merges the frame's changes into one
 * pending edit. That edit keeps the earliest before value and the latest after value of each
 * field. It is committed to steps_ in the first frame that is not open. take_request() consumes
 * the requested move and copies only a step's changed fields into a copy of current. undoable_
 * counts the steps that can be undone; the steps past it are the redo steps.
 */
#include "vorel/editor/edit_history.hpp"

#include <bit>
#include <cstring>

namespace vorel::editor {
namespace {

// Compares bit patterns so that a NaN equals itself and -0 differs from +0; a plain == would mark
// a NaN field as changed in every frame.
bool same_bits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// Sets the values `which` names in `to` from `from`.
void copy_values(core::Settings& to, const core::Settings& from, const SoundChanges& which) {
    if (which.gains) to.gains = from.gains;
    for (std::size_t row = 0; row < core::k_param_count; ++row) {
        if (which.params[row]) core::k_params[row].field.write(to, core::k_params[row].field.read(from));
    }
}

// Gains alone give "Drawn gains". Gains together with a parameter, or two or more parameters, give
// "Several values". Otherwise the result is the name of the one changed parameter.
std::string label(const SoundChanges& changed) {
    if (changed.params.none()) return "Drawn gains";
    if (changed.gains || changed.params.count() > 1) return "Several values";
    for (std::size_t row = 0; row < core::k_param_count; ++row) {
        if (changed.params[row]) return core::k_params[row].name;
    }
    return {};
}

}  // namespace

// Compares the whole array byte for byte, the same bitwise rule that same_bits applies to the
// parameters.
bool same_gains(const core::Gains& a, const core::Gains& b) { return std::memcmp(a.data(), b.data(), sizeof a) == 0; }

SoundChanges sound_changes(const core::Settings& a, const core::Settings& b) {
    SoundChanges changes;
    changes.gains = !same_gains(a.gains, b.gains);
    for (std::size_t row = 0; row < core::k_param_count; ++row) {
        changes.params[row] = !same_bits(core::k_params[row].field.read(a), core::k_params[row].field.read(b));
    }
    return changes;
}

void EditHistory::follow(const core::Settings& before, const core::Settings& after, bool open) {
    open_ = open;
    const SoundChanges frame = sound_changes(before, after);
    if (frame.any()) {
        // The first frame that changes anything opens the edit with both whole copies; later
        // frames only update the fields they touch.
        if (!edit_) edit_ = Step{before, after, {}};
        // A value the edit changes for the first time starts from this frame's copy.
        const SoundChanges first{frame.gains && !edit_->changed.gains, frame.params & ~edit_->changed.params};
        copy_values(edit_->before, before, first);
        // Every field this frame changed takes its latest value, so the step ends where the
        // gesture ends while before keeps each field's first value.
        copy_values(edit_->after, after, frame);
        edit_->changed.gains = edit_->changed.gains || frame.gains;
        edit_->changed.params |= frame.params;
    }
    // Nothing is committed while the gesture is still open or when no edit is pending.
    if (open || !edit_) return;

    Step step = *edit_;
    edit_.reset();
    // Recomputed from the two endpoints, so a value dragged away and back to its start no longer
    // counts, and an edit that ends where it began is dropped.
    step.changed = sound_changes(step.before, step.after);
    if (!step.changed.any()) return;
    // Appending discards every redo step past undoable_; past k_max_steps the oldest step is
    // removed from the front.
    steps_.resize(undoable_);
    steps_.push_back(step);
    if (steps_.size() > k_max_steps) steps_.pop_front();
    undoable_ = steps_.size();
}

core::Settings EditHistory::take_request(const core::Settings& current) {
    const Move move = requested_;
    requested_ = Move::None;
    core::Settings result = current;
    // The move was already cleared above, so a request made while an edit is pending or open is
    // lost, not deferred.
    if (edit_ || open_) return result;
    if (move == Move::Undo && can_undo()) {
        // With three steps and undoable_ 3, undo restores step 2's before values and leaves
        // undoable_ at 2; a redo then reapplies step 2's after values and returns it to 3.
        --undoable_;
        copy_values(result, steps_[undoable_].before, steps_[undoable_].changed);
    } else if (move == Move::Redo && can_redo()) {
        copy_values(result, steps_[undoable_].after, steps_[undoable_].changed);
        ++undoable_;
    }
    return result;
}

std::string EditHistory::undo_label() const { return can_undo() ? label(steps_[undoable_ - 1].changed) : ""; }

std::string EditHistory::redo_label() const { return can_redo() ? label(steps_[undoable_].changed) : ""; }

}  // namespace vorel::editor
