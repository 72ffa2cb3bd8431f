#pragma once
// One choice of an enumeration parameter: its name for people and its name
// for saved states. Arrays of them live as long as the parameters that use them.

namespace framework {

struct EnumVariant {
    const char* display_name;  // shown to the user and accepted as text
    const char* stable_id;     // stored in the saved state
};

}  // namespace framework
