/*
 * Builds Vorel's host parameters from the core::k_params table, one framework parameter object per
 * row. The object type is chosen at compile time from the row's kind. The parameters are read back
 * through the same kind to give plain and normalized values. The constructor connects every
 * parameter, and the gains lock, to the shared `changes` counter. GainsField carries the drawn
 * gains in presets as a JSON float array, read under the lock and stored back clamped.
 */
#include "vorel/link/vorel_params.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "clap_abi/ext/params.hpp"
#include "dsp/notes.hpp"
#include "framework/json_values.hpp"

namespace vorel::link {
namespace {

// Clamping to 0..127 before the uint8_t cast keeps an out-of-range value from wrapping to an
// unrelated note.
constexpr int32_t k_highest_midi_note = 127;

// A Note parameter reads and writes note names ("F1"); typed notes must lie
// within the row's range.
std::string note_text(int32_t note) {
    return dsp::note_name(static_cast<uint8_t>(std::clamp<int32_t>(note, 0, k_highest_midi_note)));
}

// The row is a template argument so that each Note row's parser checks its own range without
// captured state.
template <std::size_t row>
std::optional<int32_t> parse_note(std::string_view text) {
    const auto note = dsp::parse_note_name(text);
    // Text that is not a note name, or names a note outside the row's min..max, is rejected.
    if (!note || *note < core::k_params[row].min || *note > core::k_params[row].max) return std::nullopt;
    return *note;
}

template <std::size_t row>
std::unique_ptr<framework::Param> make_param() {
    // A constexpr reference to the row lets the if-constexpr chain below pick the parameter type
    // per row.
    constexpr const core::ParamSpec& p = core::k_params[row];
    // The conversion truncates toward zero, so a table value of 24.9 gives 24.
    const auto whole = [](float value) { return static_cast<int32_t>(value); };
    if constexpr (p.kind == core::ParamKind::Float) {
        return std::make_unique<FloatParam>(p.id, p.name, framework::FloatRange{p.min, p.max}, p.default_value, p.unit);
    } else if constexpr (p.kind == core::ParamKind::Integer) {
        return std::make_unique<IntParam>(p.id, p.name, whole(p.min), whole(p.max), whole(p.default_value));
    } else if constexpr (p.kind == core::ParamKind::Note) {
        return std::make_unique<IntParam>(p.id, p.name, whole(p.min), whole(p.max), whole(p.default_value),
                                          framework::IntText{note_text, parse_note<row>});
    } else if constexpr (p.kind == core::ParamKind::Enumeration) {
        return std::make_unique<EnumParam>(p.id, p.name, p.variants, whole(p.default_value));
    } else {
        // Any remaining kind becomes a BoolParam that is on by default when the table default is
        // nonzero; only rows marked bypass carry the host's bypass flag.
        return std::make_unique<BoolParam>(p.id, p.name, p.default_value != 0.0f,
                                           p.bypass ? clap_abi::param_is_bypass : 0u);
    }
}

template <std::size_t... rows>
std::array<std::unique_ptr<framework::Param>, core::k_param_count> make_params(std::index_sequence<rows...>) {
    // The pack expansion builds rows in table order, so params_[i] always belongs to k_params[i].
    return {make_param<rows>()...};
}

// Calls `f` with a row's parameter as the framework type of the row's kind.
template <class F>
double visit(const framework::Param& param, const core::ParamSpec& row, F&& f) {
    // The static_casts depend on params_[i] having been built by make_param for the same row;
    // Integer and Note rows both hold an IntParam.
    switch (row.kind) {
        case core::ParamKind::Float: return f(static_cast<const FloatParam&>(param));
        case core::ParamKind::Integer:
        case core::ParamKind::Note: return f(static_cast<const IntParam&>(param));
        case core::ParamKind::Enumeration: return f(static_cast<const EnumParam&>(param));
        case core::ParamKind::Switch: return f(static_cast<const BoolParam&>(param));
    }
    // Reached only for a kind outside the listed ones.
    return 0.0;
}

}  // namespace

VorelParams::VorelParams()
    : editor_size("editor", k_default_editor_size, k_min_editor_size),
      params_(make_params(std::make_index_sequence<core::k_param_count>{})) {
    // Every parameter reports its changes into the one shared counter.
    for (auto& param : params_) param->count_changes_in(changes);
    gains_lock.count_changes_in(changes);
}

// The pointers are in table order; ownership stays with params_.
std::array<framework::Param*, core::k_param_count> VorelParams::all() {
    std::array<framework::Param*, core::k_param_count> list{};
    for (std::size_t i = 0; i < core::k_param_count; ++i) list[i] = params_[i].get();
    return list;
}

// The value is read in the parameter's own type and widened; a switch gives 0 or 1.
double VorelParams::plain(std::size_t index) const {
    return visit(*params_[index], core::k_params[index],
                 [](const auto& param) { return static_cast<double>(param.value()); });
}

// The plain value is first converted to the parameter's value type and then normalized. For a
// switch, any nonzero value counts as on, so 0.5 is normalized as true.
double VorelParams::normalize(std::size_t index, double plain) const {
    return visit(*params_[index], core::k_params[index], [plain](const auto& param) {
        using Value = decltype(param.value());
        if constexpr (std::is_same_v<Value, float>) {
            return param.normalize(static_cast<float>(plain));
        } else if constexpr (std::is_same_v<Value, bool>) {
            return param.normalize(plain != 0.0);
        } else {  // a whole number; values beyond int32 wrap as integer conversions do
            // The int64_t step truncates toward zero, so 3.7 is normalized as 3.
            return param.normalize(static_cast<int32_t>(static_cast<int64_t>(plain)));
        }
    });
}

// read waits for the lock and yields default gains once they are poisoned.
std::string GainsField::to_json() const {
    const core::Gains gains = lock_.read();
    return framework::json_float_array(gains);
}

// A preset without gains gets default-constructed Gains.
std::optional<std::string> GainsField::preset_default() const { return framework::json_float_array(core::Gains{}); }

// Only checks that the text parses; nothing is clamped or stored.
bool GainsField::accepts_json(std::string_view text) const {
    core::Gains gains{};
    return framework::parse_json_float_array(text, gains);
}

bool GainsField::from_json(std::string_view text) {
    core::Gains gains{};
    // On a parse failure the stored gains stay as they were.
    if (!framework::parse_json_float_array(text, gains)) return false;
    for (float& gain : gains)
        gain = std::isfinite(gain) ? std::clamp(gain, core::k_lowest_gain, core::k_highest_gain) : 0.0f;
    lock_.write(gains);
    return true;
}

}  // namespace vorel::link
