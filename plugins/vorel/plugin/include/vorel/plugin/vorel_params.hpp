#pragma once
// Vorel's fifteen host parameters and its two persisted fields, and their
// conversion into the engine's Settings record.
#include <array>

#include "framework/editor_size.hpp"
#include "framework/param.hpp"
#include "framework/persisted_field.hpp"
#include "gains_lock.hpp"
#include "vorel/core/settings.hpp"

namespace vorel {

using framework::BoolParam;
using framework::EditorSize;
using framework::EnumParam;
using framework::FloatParam;
using framework::IntParam;

inline constexpr framework::Size k_default_editor_size{1040, 650};
// The editor cannot be made smaller than this.
inline constexpr framework::Size k_min_editor_size{960, 610};

// The key-lock choices, grouped as the editor shows them.
struct PitchParams {
    IntParam note;
    EnumParam scale;
    BoolParam bends;
    PitchParams();
};

// The drawn gains as the persisted field "vorel-gains": 32 numbers. Loaded
// gains are clamped to the gain range; a non-finite one (null) becomes 0 dB.
class GainsField final : public framework::PersistedField {
public:
    explicit GainsField(GainsLock& lock) : lock_(lock) {}
    const char* key() const override { return "vorel-gains"; }
    std::string to_json() const override;
    bool from_json(std::string_view text) override;

private:
    GainsLock& lock_;
};

struct VorelParams {
    EnumParam source;
    PitchParams pitch_params;
    FloatParam tilt;
    FloatParam odd_even;
    FloatParam between;
    FloatParam width;
    FloatParam smooth;
    FloatParam gate;
    FloatParam mix;
    FloatParam output;
    IntParam harmonics;
    BoolParam snap;
    BoolParam bypass;
    EditorSize editor_size;
    GainsLock gains_lock;
    GainsField gains_field{gains_lock};

    static constexpr std::size_t k_param_count = 15;

    VorelParams();
    VorelParams(const VorelParams&) = delete;
    VorelParams& operator=(const VorelParams&) = delete;

    // The parameters in the order the host lists them.
    std::array<framework::Param*, k_param_count> all();
    std::array<framework::PersistedField*, 2> fields() { return {&editor_size, &gains_field}; }
};

// The Settings of the current parameter values (modulation included). The
// gains come from one try of gains_lock, or from `fallback` when it is busy.
// Parameters always hold values within their ranges; the note is clamped to
// the pitch range, an unknown scale becomes Off and an unknown source Audio.
Settings build_settings(const VorelParams& params, const Gains& fallback);

}  // namespace vorel
