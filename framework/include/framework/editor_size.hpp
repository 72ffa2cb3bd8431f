#pragma once
// The editor window's size in logical pixels, saved with the state as
// {"size":[width,height]}. Width and height are kept in one atomic word, so
// every reader sees a pair that was set together. A loaded size is brought
// within the editor's minimum and k_largest_editor_size, side by side, so a
// saved state can never make the window impossible to open.
#include <atomic>
#include <cstdint>

#include "persisted_field.hpp"

namespace framework {

struct Size {
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// The largest editor size a saved state can set, logical pixels.
inline constexpr Size k_largest_editor_size{8192, 8192};

// Logical size times the scale, each side rounded half away from zero (saturating).
Size scaled(Size logical, double scale);

class EditorSize final : public PersistedField {
public:
    // `minimum`: the smallest size the editor can be shown at.
    EditorSize(const char* key, Size initial, Size minimum);

    Size get() const;
    void set(Size size);
    Size minimum() const { return minimum_; }

    const char* key() const override { return key_; }
    std::string to_json() const override;
    // {"size":[w,h]} with two unsigned 32-bit integers, each brought within
    // the limits; false for any other text.
    bool from_json(std::string_view text) override;

private:
    const char* key_;
    Size minimum_;
    std::atomic<uint64_t> packed_;
};

}  // namespace framework
