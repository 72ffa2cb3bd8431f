#pragma once
// Vorel's host parameters, one row each: string id, name, kind, range,
// default, unit, variants and the Settings field the value goes into. The
// validation of Settings, the host's parameter registry, the conversion of the
// parameters into Settings, the editor's knobs and its write-back all derive
// from this table; adding a parameter means adding its row (and its field).
//
// Limits: at most 255 parameters (ParamId is a byte); ranges are linear and
// whole-numbered for every kind but Float; values travel between a parameter
// and its field as double, which holds every float and int32 exactly.
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "dsp/follower_settings.hpp"
#include "dsp/notes.hpp"
#include "dsp/saturating_cast.hpp"
#include "framework/enum_variant.hpp"
#include "vorel/core/settings.hpp"

namespace vorel::core {

// The parameters in the order the host lists them (the CLAP parameter index).
enum class ParamId : uint8_t {
    source,
    note,
    scale,
    bends,
    tilt,
    odd_even,
    between,
    width,
    smooth,
    gate,
    mix,
    output,
    harmonics,
    snap,
    bypass,
    detect,
    played,
};

// How a parameter holds its value, how the host steps it and how it is shown.
enum class ParamKind : uint8_t {
    Float,        // continuous over min..max; text: the shortest decimal, then the unit
    Integer,      // whole numbers min..max, one host step each; text: the decimal number
    Note,         // an Integer shown and typed as a note name ("F1"); typed notes must lie in min..max
    Enumeration,  // the index of one of the variants; text: the variant's display name
    Switch,       // off (0) or on (1); text: "On" or "Off"
};

// The editor sends the shaping parameters back before the pitch options.
enum class ParamGroup : uint8_t {
    Shaping,  // the EQ's shape, mix, output and bypass
    Pitch,    // where the fundamental comes from: the source and the Pitch record
};

// One Settings field as a plain parameter value: a number as it is, a switch
// as 0 or 1, an enumeration as its variant index. write() stores what the
// field's type can hold: float as is, an unsigned field saturated (negative
// and NaN give 0), an enumeration's index as its value.
struct SettingsField {
    double (*read)(const Settings& settings);
    void (*write)(Settings& settings, double plain);
};

namespace detail {

template <class T>
constexpr double as_plain(T value) {
    if constexpr (std::is_enum_v<T>) {
        return static_cast<double>(static_cast<std::underlying_type_t<T>>(value));
    } else {
        return static_cast<double>(value);
    }
}

template <class T>
constexpr void store(T& target, double plain) {
    if constexpr (std::same_as<T, bool>) {
        target = plain != 0.0;
    } else if constexpr (std::floating_point<T>) {
        target = static_cast<T>(plain);
    } else if constexpr (std::is_enum_v<T>) {
        target = static_cast<T>(dsp::saturating_cast<std::underlying_type_t<T>>(plain));
    } else {
        target = dsp::saturating_cast<T>(plain);
    }
}

}  // namespace detail

// The field reached from Settings by the member path (&Settings::pitch, &Pitch::note).
// clang-format off
template <auto... path>
inline constexpr SettingsField field{
    [](const Settings& s) { return detail::as_plain((s .* ... .* path)); },
    [](Settings& s, double plain) { detail::store((s .* ... .* path), plain); },
};
// clang-format on

struct ParamSpec {
    ParamId key;       // the row's place in the table
    const char* id;    // the string id; the host's numeric id is derived from it
    const char* name;  // shown by the host, and the caption of the editor's knob
    ParamKind kind;
    float min = 0.0f;  // Float, Integer and Note: the range, both ends included
    float max = 0.0f;
    float default_value = 0.0f;                        // Enumeration: the variant index; Switch: 0 or 1
    const char* unit = "";                             // Float: appended to the number's text
    std::span<const framework::EnumVariant> variants;  // Enumeration only
    ParamGroup group = ParamGroup::Shaping;
    bool bypass = false;  // the host's bypass switch
    SettingsField field;
};

// Variant i is the value i of the field's enumeration (Source, Scale).
inline constexpr framework::EnumVariant k_source_variants[] = {{"Audio", "audio"}, {"MIDI", "midi"}, {"Note", "note"}};
inline constexpr framework::EnumVariant k_scale_variants[] = {
    {"Off", "free"}, {"Minor", "minor"}, {"Major", "major"}, {"Root only", "root"}};
inline constexpr framework::EnumVariant k_detect_variants[] = {{"Main", "main"}, {"Sidechain", "sidechain"}};

// clang-format off
inline constexpr std::array k_params = std::to_array<ParamSpec>({
    {.key = ParamId::source, .id = "source", .name = "Pitch source", .kind = ParamKind::Enumeration,
     .variants = k_source_variants, .group = ParamGroup::Pitch, .field = field<&Settings::source>},
    {.key = ParamId::note, .id = "note", .name = "Note", .kind = ParamKind::Note,
     .min = dsp::k_lowest_pitch_note, .max = dsp::k_highest_pitch_note, .default_value = dsp::k_default_pitch_note,
     .group = ParamGroup::Pitch, .field = field<&Settings::pitch, &Pitch::note>},
    {.key = ParamId::scale, .id = "scale", .name = "Key lock", .kind = ParamKind::Enumeration,
     .variants = k_scale_variants, .group = ParamGroup::Pitch, .field = field<&Settings::pitch, &Pitch::scale>},
    {.key = ParamId::bends, .id = "bends", .name = "Follow bends", .kind = ParamKind::Switch,
     .group = ParamGroup::Pitch, .field = field<&Settings::pitch, &Pitch::bends>},
    {.key = ParamId::tilt, .id = "tilt", .name = "Tilt", .kind = ParamKind::Float,
     .min = -12.0f, .max = 12.0f, .default_value = 0.0f, .unit = " dB/oct", .field = field<&Settings::tilt>},
    {.key = ParamId::odd_even, .id = "odd-even", .name = "Odd/Even", .kind = ParamKind::Float,
     .min = -12.0f, .max = 12.0f, .default_value = 0.0f, .unit = " dB", .field = field<&Settings::odd_even>},
    {.key = ParamId::between, .id = "between", .name = "Between", .kind = ParamKind::Float,
     .min = -24.0f, .max = 12.0f, .default_value = 0.0f, .unit = " dB", .field = field<&Settings::between>},
    {.key = ParamId::width, .id = "width", .name = "Width", .kind = ParamKind::Float,
     .min = 5.0f, .max = 50.0f, .default_value = 20.0f, .unit = " %", .field = field<&Settings::width>},
    {.key = ParamId::smooth, .id = "smooth", .name = "Smooth", .kind = ParamKind::Float,
     .min = 0.0f, .max = 100.0f, .default_value = 10.0f, .unit = " ms", .field = field<&Settings::smooth>},
    {.key = ParamId::gate, .id = "gate", .name = "Gate", .kind = ParamKind::Float,
     .min = -60.0f, .max = -20.0f, .default_value = dsp::k_default_gate_db, .unit = " dB",
     .field = field<&Settings::gate>},
    {.key = ParamId::mix, .id = "mix", .name = "Mix", .kind = ParamKind::Float,
     .min = 0.0f, .max = 100.0f, .default_value = 100.0f, .unit = " %", .field = field<&Settings::mix>},
    {.key = ParamId::output, .id = "output", .name = "Output", .kind = ParamKind::Float,
     .min = -12.0f, .max = 12.0f, .default_value = 0.0f, .unit = " dB", .field = field<&Settings::output>},
    {.key = ParamId::harmonics, .id = "harmonics", .name = "Harmonics", .kind = ParamKind::Integer,
     .min = 8.0f, .max = 32.0f, .default_value = 24.0f, .field = field<&Settings::harmonics>},
    {.key = ParamId::snap, .id = "snap", .name = "Snap to semitone", .kind = ParamKind::Switch,
     .default_value = 1.0f, .field = field<&Settings::snap>},
    {.key = ParamId::bypass, .id = "bypass", .name = "Bypass", .kind = ParamKind::Switch,
     .bypass = true, .field = field<&Settings::bypass>},
    {.key = ParamId::detect, .id = "detect", .name = "Detect from", .kind = ParamKind::Enumeration,
     .variants = k_detect_variants, .group = ParamGroup::Pitch, .field = field<&Settings::detect>},
    {.key = ParamId::played, .id = "played", .name = "Played bass", .kind = ParamKind::Switch,
     .group = ParamGroup::Pitch, .field = field<&Settings::played>},
});
// clang-format on

inline constexpr std::size_t k_param_count = k_params.size();

constexpr const ParamSpec& param_spec(ParamId id) { return k_params[static_cast<std::size_t>(id)]; }

// Float parameters are continuous; every other kind moves in whole steps.
constexpr bool continuous(const ParamSpec& p) { return p.kind == ParamKind::Float; }

// The range of any kind: an enumeration's runs over its variant indices, a switch's is 0..1.
constexpr float lowest(const ParamSpec& p) {
    return p.kind == ParamKind::Enumeration || p.kind == ParamKind::Switch ? 0.0f : p.min;
}
constexpr float highest(const ParamSpec& p) {
    switch (p.kind) {
        case ParamKind::Enumeration: return static_cast<float>(p.variants.size()) - 1.0f;
        case ParamKind::Switch: return 1.0f;
        default: return p.max;
    }
}

// The host's steps from lowest to highest; 0 for a continuous parameter.
constexpr uint32_t step_count(const ParamSpec& p) {
    return continuous(p) ? 0 : static_cast<uint32_t>(highest(p) - lowest(p));
}

// The continuous parameters, whose edits the editor sends in gestures that
// stay open while a pointer button is held.
inline constexpr std::size_t k_continuous_param_count = [] {
    std::size_t count = 0;
    for (const ParamSpec& p : k_params) count += continuous(p) ? 1 : 0;
    return count;
}();

// The place of a continuous row among the continuous ones, in host order.
constexpr std::size_t continuous_index(std::size_t row) {
    std::size_t index = 0;
    for (std::size_t i = 0; i < row; ++i) index += continuous(k_params[i]) ? 1 : 0;
    return index;
}

static_assert(
    [] {
        for (std::size_t i = 0; i < k_params.size(); ++i) {
            if (static_cast<std::size_t>(k_params[i].key) != i) return false;
        }
        return true;
    }(),
    "every row sits at the index of its ParamId");

static_assert(
    [] {
        const Settings defaults{};
        for (const ParamSpec& p : k_params) {
            if (p.field.read(defaults) != static_cast<double>(p.default_value)) return false;
        }
        return true;
    }(),
    "Settings{} holds every parameter's default");

}  // namespace vorel::core
