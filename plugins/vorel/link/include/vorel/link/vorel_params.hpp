#pragma once
// Vorel's host parameters, built from the parameter table, its two
// persisted fields, and their conversion into the engine's Settings record.
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "framework/editor_size.hpp"
#include "framework/param.hpp"
#include "framework/persisted_field.hpp"
#include "gains_lock.hpp"
#include "vorel/core/parameters.hpp"
#include "vorel/core/settings.hpp"

namespace vorel::link {

using framework::BoolParam;
using framework::EditorSize;
using framework::EnumParam;
using framework::FloatParam;
using framework::IntParam;

inline constexpr framework::Size k_default_editor_size{1040, 650};
// The editor cannot be made smaller than this.
inline constexpr framework::Size k_min_editor_size{960, 610};

// The framework's parameter type of each kind.
template <core::ParamKind kind>
using FrameworkParam =
    std::conditional_t<kind == core::ParamKind::Float, FloatParam,
                       std::conditional_t<kind == core::ParamKind::Enumeration, EnumParam,
                                          std::conditional_t<kind == core::ParamKind::Switch, BoolParam, IntParam>>>;
template <core::ParamId id>
using ParamOf = FrameworkParam<core::param_spec(id).kind>;

// The drawn gains as the persisted field "vorel-gains": 32 numbers. Loaded
// gains are clamped to the gain range; a non-finite one (null) becomes 0 dB.
class GainsField final : public framework::PersistedField {
public:
    explicit GainsField(GainsLock& lock) : lock_(lock) {}
    const char* key() const override { return "vorel-gains"; }
    std::string to_json() const override;
    bool from_json(std::string_view text) override;
    // Presets hold the gains; one without them draws every gain at 0 dB.
    std::optional<std::string> preset_default() const override;
    bool accepts_json(std::string_view text) const override;

private:
    GainsLock& lock_;
};

// Every thread may read and set the parameters (atomics); the gains behind
// gains_lock. `changes` counts every write of a value, a modulation or the
// gains, bumped after it. Made once per plug-in instance, on the main thread.
class VorelParams {
public:
    VorelParams();
    VorelParams(const VorelParams&) = delete;
    VorelParams& operator=(const VorelParams&) = delete;

    // The parameter of a row, as the framework type of its kind.
    template <core::ParamId id>
    ParamOf<id>& get() {
        return static_cast<ParamOf<id>&>(*params_[static_cast<std::size_t>(id)]);
    }
    template <core::ParamId id>
    const ParamOf<id>& get() const {
        return static_cast<const ParamOf<id>&>(*params_[static_cast<std::size_t>(id)]);
    }
    // The parameter at a host index (the row of k_params).
    framework::Param& at(std::size_t index) { return *params_[index]; }
    const framework::Param& at(std::size_t index) const { return *params_[index]; }

    // The current value at a host index, modulation included, as a plain value
    // (see SettingsField), and the normalized form of a plain value there.
    double plain(std::size_t index) const;
    double normalize(std::size_t index, double plain) const;

    // The parameters in the order the host lists them.
    std::array<framework::Param*, core::k_param_count> all();
    std::array<framework::PersistedField*, 2> fields() { return {&editor_size, &gains_field}; }

    framework::ChangeCount changes;
    EditorSize editor_size;
    GainsLock gains_lock;
    GainsField gains_field{gains_lock};

private:
    std::array<std::unique_ptr<framework::Param>, core::k_param_count> params_;
};

// The Settings of the current parameter values (modulation included). The
// gains come from one try of gains_lock, or from `fallback` when it is busy.
// Parameters always hold values within their ranges; should one not (a value
// set directly), a note is clamped to its range and an index without a
// variant gives the first variant, while every other value is passed on for
// the engine's validation to refuse.
core::Settings build_settings(const VorelParams& params, const core::Gains& fallback);

// The settings build_settings gives, and whether their gains came from
// gains_lock (false: from the fallback).
struct SettingsRead {
    core::Settings settings;
    bool gains_read = false;
};
SettingsRead read_settings(const VorelParams& params, const core::Gains& fallback);

}  // namespace vorel::link
