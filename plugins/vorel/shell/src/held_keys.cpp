/*
 * Keeps the held notes in a fixed array in press order, oldest first. press appends a note after
 * removing an earlier entry for the same port, channel and key, or the oldest entry when the array
 * is full. release removes every entry the address matches. It then clears from its answer any key
 * that another remaining entry still holds.
 */
#include "vorel/shell/held_keys.hpp"

#include <algorithm>

namespace vorel::shell {
namespace {

template <class T>
bool field_matches(T wanted, T held) {
    // A negative wanted value acts as a wildcard and matches any held value.
    return wanted < 0 || wanted == held;
}

bool matches(const framework::NoteAddress& wanted, const framework::NoteAddress& held) {
    return field_matches(wanted.port, held.port) && field_matches(wanted.channel, held.channel) &&
           field_matches(wanted.key, held.key) && field_matches(wanted.note_id, held.note_id);
}

bool same_note(const framework::NoteAddress& a, const framework::NoteAddress& b) {
    // The note id is ignored here, so pressing the same key again with a new id replaces the old
    // entry.
    return a.port == b.port && a.channel == b.channel && a.key == b.key;
}

}  // namespace

void HeldKeys::press(const framework::NoteAddress& address) {
    // A negative key names no single key and is not stored.
    if (address.key < 0) return;
    const auto held = std::find_if(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(count_),
                                   [&](const framework::NoteAddress& h) { return same_note(h, address); });
    if (held != held_.begin() + static_cast<std::ptrdiff_t>(count_)) {
        remove_at(static_cast<std::size_t>(held - held_.begin()));
    } else if (count_ == k_capacity) {
        // When full, the oldest entry at index 0 is dropped to make room.
        remove_at(0);
    }
    held_[count_++] = address;
}

HeldKeys::Keys HeldKeys::release(const framework::NoteAddress& address) {
    Keys released;
    std::size_t i = 0;
    while (i < count_) {
        if (matches(address, held_[i])) {
            released.set(static_cast<std::size_t>(held_[i].key));
            remove_at(i);
        } else {
            ++i;
        }
    }
    // For example, key 60 held on channels 0 and 1: releasing channel 0 removes that entry, but 60
    // is cleared from the answer because channel 1 still holds it.
    for (std::size_t k = 0; k < count_; ++k) released.reset(static_cast<std::size_t>(held_[k].key));
    return released;
}

void HeldKeys::remove_at(std::size_t index) {
    // Later entries shift down one place, so the press order is kept.
    std::copy(held_.begin() + static_cast<std::ptrdiff_t>(index + 1),
              held_.begin() + static_cast<std::ptrdiff_t>(count_), held_.begin() + static_cast<std::ptrdiff_t>(index));
    --count_;
}

}  // namespace vorel::shell
