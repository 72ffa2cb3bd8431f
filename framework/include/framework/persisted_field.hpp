#pragma once
// A value saved with the plug-in's state that the host does not see as a
// parameter. It is stored in the document as its own JSON text under its key.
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
};

}  // namespace framework
