#pragma once
// The editor window's size in logical pixels, saved with the state as
// {"size":[width,height]}. Width and height are kept in one atomic word, so
// every reader sees a pair that was set together.
#include <atomic>
#include <cstdint>

#include "persisted_field.hpp"

namespace framework {

struct Size {
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Logical size times the scale, each side rounded half away from zero (saturating).
Size scaled(Size logical, double scale);

class EditorSize final : public PersistedField {
public:
    EditorSize(const char* key, Size initial);

    Size get() const;
    void set(Size size);

    const char* key() const override { return key_; }
    std::string to_json() const override;
    bool from_json(std::string_view text) override;

private:
    const char* key_;
    std::atomic<uint64_t> packed_;
};

}  // namespace framework
