#pragma once
// A value saved with the plug-in's state that the host does not see as a
// parameter. It is stored in the document as its own JSON text under its key.
#include <optional>
#include <string>
#include <string_view>

namespace framework {

class PersistedField {
public:
    virtual ~PersistedField() = default;
    virtual const char* key() const = 0;
    virtual std::string to_json() const = 0;
    // False (and the value unchanged) when the text does not hold a valid value.
    virtual bool from_json(std::string_view text) = 0;

    // Presets: the text a preset that leaves this field out gives it, or
    // nullopt for a field presets never change (the editor's size, say).
    virtual std::optional<std::string> preset_default() const { return std::nullopt; }
    // Whether from_json would take `text`; asked before a preset changes anything.
    virtual bool accepts_json(std::string_view) const { return false; }
};

}  // namespace framework
