/*
 * Keeps the held notes in press order, newest last, bounded by k_capacity. A press of a note
 * already held moves it to the end, so each note appears once; a press into a full list drops the
 * oldest. A release reports whether the removed note was the newest.
 */
#include "reference/held_notes.hpp"

#include <algorithm>

namespace vorel::reference {

void HeldNotes::press(uint8_t note) {
    const auto held = notes();
    const auto found = std::find(held.begin(), held.end(), note);
    // The removal happens before the append, so a repeated press never needs a free slot.
    if (found != held.end()) {
        remove_at(static_cast<std::size_t>(found - held.begin()));
    } else if (count_ == k_capacity) {
        remove_at(0);
    }
    notes_[count_++] = note;
}

HeldNotes::Released HeldNotes::release(uint8_t note) {
    const auto held = notes();
    const auto found = std::find(held.begin(), held.end(), note);
    if (found == held.end()) return Released::NotHeld;
    const auto index = static_cast<std::size_t>(found - held.begin());
    // The index is checked before remove_at shifts the later notes down.
    const bool most_recent = index + 1 == count_;
    remove_at(index);
    return most_recent ? Released::MostRecent : Released::Older;
}

void HeldNotes::remove_at(std::size_t index) {
    std::copy(notes_.begin() + index + 1, notes_.begin() + count_, notes_.begin() + index);
    --count_;
}

}  // namespace vorel::reference
