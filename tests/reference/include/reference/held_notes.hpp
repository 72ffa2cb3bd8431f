#pragma once
// The MIDI notes held down, most recent last; when full, the oldest is dropped.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include "reference/shared.hpp"

namespace vorel::reference {

class HeldNotes {
public:
    static constexpr std::size_t k_capacity = 16;

    // Moves a note that is already held to the top, else adds it.
    void press(uint8_t note);
    enum class Released : uint8_t { NotHeld, Older, MostRecent };
    Released release(uint8_t note);
    void clear() { count_ = 0; }

    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    uint8_t most_recent() const { return notes_[count_ - 1]; }
    std::span<const uint8_t> notes() const { return {notes_.data(), count_}; }

private:
    void remove_at(std::size_t index);

    std::array<uint8_t, k_capacity> notes_{};
    std::size_t count_ = 0;
};

}  // namespace vorel::reference
