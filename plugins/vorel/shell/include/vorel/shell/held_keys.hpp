#pragma once
// The keys held down at the note input, each with the port, channel and note
// id it was pressed with, so that a release addressed with wildcards (CLAP's
// -1, MIDI's all-notes-off) becomes releases of single keys. Fixed capacity:
// when full, the oldest held note is forgotten. Audio thread only.
#include <array>
#include <bitset>
#include <cstddef>

#include "framework/note_events.hpp"

namespace vorel::shell {

class HeldKeys {
public:
    static constexpr std::size_t k_capacity = 128;
    using Keys = std::bitset<128>;

    // A note-on (its address names a key); pressing a held note again renews it.
    void press(const framework::NoteAddress& address);
    // Forgets every held note that `address` matches (a field of -1 matches any
    // value) and answers the keys that no note still held keeps down.
    Keys release(const framework::NoteAddress& address);
    void clear() { count_ = 0; }

    std::size_t size() const { return count_; }

private:
    void remove_at(std::size_t index);

    std::array<framework::NoteAddress, k_capacity> held_{};
    std::size_t count_ = 0;
};

}  // namespace vorel::shell
