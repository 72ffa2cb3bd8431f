/*
 * Implements the parameter value model. Each Param keeps a normalized base value in [0, 1] plus a
 * modulation offset, and converts between these and host values, which are whole steps for stepped
 * params. FloatParam, IntParam, EnumParam and BoolParam map normalized values to plain values and
 * display text and parse text back. The clap id is a hash of the string id.
 */
#include "framework/param.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "clap_abi/ext/params.hpp"
#include "framework/float_text.hpp"

namespace framework {
namespace {

double clamp01(double value) { return std::clamp(value, 0.0, 1.0); }

// Round half away from zero and saturate into int32 (NaN gives 0).
int32_t round_to_i32(double value) {
    const double r = std::round(value);
    if (std::isnan(r)) return 0;
    // Limits are checked on the double before the cast, since casting an out-of-range double to
    // int32 is undefined: 3e9 gives INT32_MAX.
    if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

// Only ASCII A–Z are folded to lower case; all other bytes must match exactly.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// An optional sign and decimal digits, saturating at the int32 limits.
std::optional<int32_t> parse_integer(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // The magnitude is capped at 2^32 so the int64 cannot overflow on long digit runs; the
        // clamp then saturates, so "-99999999999" gives INT32_MIN.
        magnitude = std::min<int64_t>(magnitude * 10 + (c - '0'), int64_t{1} << 32);
    }
    const int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::string_view without_suffix(std::string_view text, std::string_view suffix) {
    // An empty suffix, or one that does not end text, leaves text unchanged.
    if (!suffix.empty() && text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix)
        text.remove_suffix(suffix.size());
    return text;
}

}  // namespace

// Computes h = h*31 + byte modulo 2^32 and clears the top bit, so ids fall in [0, 2^31): "a" gives
// 97 and "ab" gives 97*31+98 = 3105.
clap_id param_clap_id(std::string_view string_id) {
    uint32_t h = 0;
    for (char c : string_id) h = h * 31u + static_cast<unsigned char>(c);
    return h & 0x7FFFFFFFu;
}

Param::Param(std::string id, std::string name, uint32_t step_count, uint32_t extra_flags)
    : id_(std::move(id)),
      name_(std::move(name)),
      clap_id_(param_clap_id(id_)),
      step_count_(step_count),
      extra_flags_(extra_flags) {}

// Automatable and modulatable are always set; the stepped flag follows stepped().
uint32_t Param::flags() const {
    uint32_t flags = clap_abi::param_is_automatable | clap_abi::param_is_modulatable | extra_flags_;
    if (stepped()) flags |= clap_abi::param_is_stepped;
    return flags;
}

double Param::normalized() const { return modulated_normalized(); }

// The sum is clamped, so a base of 0.9 with modulation 0.3 reads as 1.0.
double Param::modulated_normalized() const { return clamp01(unmodulated_normalized() + modulation()); }

void Param::set_normalized(double normalized) {
    // NaN is ignored and out-of-range values are clamped before storing.
    if (std::isnan(normalized)) return;
    store_normalized(clamp01(normalized));
}

void Param::set_modulation(double offset) {
    // NaN clears the modulation to 0, and other offsets are limited to [-1, 1]. The offset is
    // stored as a float with relaxed ordering, and changed() is called afterwards.
    offset = std::isnan(offset) ? 0.0 : std::clamp(offset, -1.0, 1.0);
    modulation_.store(static_cast<float>(offset), std::memory_order_relaxed);
    changed();
}

double Param::to_host(double normalized) const {
    // Stepped values are whole steps; rounding keeps (31 / 60) * 60 at 31.
    return stepped() ? std::round(normalized * step_count_) : normalized;
}

// A stepped Param with 4 steps maps host 3 to 0.75. NaN is passed through so that set_normalized
// can drop it.
double Param::from_host(double host_value) const {
    const double normalized = stepped() ? host_value / step_count_ : host_value;
    return std::isnan(normalized) ? normalized : clamp01(normalized);
}

// ---- FloatParam

FloatParam::FloatParam(std::string id, std::string name, FloatRange range, float default_value, std::string unit)
    : ValueParam(std::move(id), std::move(name), 0, 0, default_value), range_(range), unit_(std::move(unit)) {}

// An empty or reversed range gives 0. For the range -12..12, plain 6 gives 18/24 = 0.75.
double FloatParam::normalize(float plain) const {
    const double span = double{range_.max} - double{range_.min};
    if (span <= 0.0) return 0.0;
    return clamp01((double{plain} - range_.min) / span);
}

// No clamping here; the result is only within range when normalized is within [0, 1].
float FloatParam::plain_at(double normalized) const {
    return static_cast<float>(range_.min + normalized * (double{range_.max} - double{range_.min}));
}

float FloatParam::in_range(float plain) const {
    // Non-finite values fall back to the default rather than to a range end.
    return std::isfinite(plain) ? std::clamp(plain, range_.min, range_.max) : default_value();
}

std::string FloatParam::text(double normalized) const { return decimal_text(plain_at(normalized)) + unit_; }

std::optional<double> FloatParam::parse(std::string_view text) const {
    // The unit is stripped after both it and the text are trimmed, so "6 dB" parses with unit
    // "dB". normalize then clamps numbers outside the range.
    text = trim(without_suffix(trim(text), trim(unit_)));
    const auto plain = parse_decimal(text);
    if (!plain) return std::nullopt;
    return normalize(*plain);
}

// ---- IntParam

IntParam::IntParam(std::string id, std::string name, int32_t min, int32_t max, int32_t default_value,
                   std::optional<IntText> custom_text)
    : ValueParam(std::move(id), std::move(name), static_cast<uint32_t>(max - min), 0, default_value),
      min_(min),
      max_(max),
      custom_text_(custom_text) {}

// step_count is max - min: with min -2 and max 2, plain 1 gives 3/4 = 0.75.
double IntParam::normalize(int32_t plain) const {
    if (step_count() == 0) return 0.0;
    return clamp01((static_cast<double>(plain) - min_) / step_count());
}

// With min -2 and 4 steps, normalized 0.6 gives -2 + 2.4 = 0.4, which rounds to 0.
int32_t IntParam::plain_at(double normalized) const { return round_to_i32(min_ + normalized * step_count()); }

int32_t IntParam::in_range(int32_t plain) const { return std::clamp(plain, min_, max_); }

std::string IntParam::text(double normalized) const {
    const int32_t plain = plain_at(normalized);
    return custom_text_ ? custom_text_->format(plain) : std::to_string(plain);
}

// Custom text results are limited only by normalize's clamp, while plain integers are clamped to
// [min, max] first.
std::optional<double> IntParam::parse(std::string_view text) const {
    text = trim(text);
    if (custom_text_) {
        const auto plain = custom_text_->parse(text);
        if (!plain) return std::nullopt;
        return normalize(*plain);
    }
    const auto plain = parse_integer(text);
    if (!plain) return std::nullopt;
    return normalize(std::clamp(*plain, min_, max_));
}

// ---- EnumParam

EnumParam::EnumParam(std::string id, std::string name, std::span<const EnumVariant> variants, int32_t default_index)
    : ValueParam(std::move(id), std::move(name), static_cast<uint32_t>(variants.size() - 1), 0, default_index),
      variants_(variants) {}

double EnumParam::normalize(int32_t index) const {
    if (step_count() == 0) return 0.0;
    return clamp01(static_cast<double>(index) / step_count());
}

// With 3 steps, normalized 0.5 gives 1.5, which rounds half away from zero to index 2.
int32_t EnumParam::plain_at(double normalized) const { return round_to_i32(normalized * step_count()); }

int32_t EnumParam::in_range(int32_t index) const {
    // Indices outside the variants fall back to the default index.
    return index >= 0 && static_cast<std::size_t>(index) < variants_.size() ? index : default_value();
}

std::string EnumParam::text(double normalized) const {
    // The clamp keeps the index valid even when normalized lies outside [0, 1].
    const auto index = static_cast<std::size_t>(std::clamp<int32_t>(plain_at(normalized), 0, step_count()));
    return variants_[index].display_name;
}

std::optional<double> EnumParam::parse(std::string_view text) const {
    text = trim(text);
    for (std::size_t i = 0; i < variants_.size(); ++i) {
        // Matching is an exact, case-sensitive comparison against display names, done after
        // trimming.
        if (text == variants_[i].display_name) return normalize(static_cast<int32_t>(i));
    }
    return std::nullopt;
}

ParamValue EnumParam::saved_value() const {
    // Saved as the variant's stable id rather than its index, so reordering variants keeps saved
    // states meaningful.
    return std::string(variants_[static_cast<std::size_t>(in_range(unmodulated()))].stable_id);
}

bool EnumParam::load_value(const ParamValue& value) {
    // An int32 is loaded as an index through ValueParam, a string is matched against stable ids,
    // and any other kind returns false.
    if (std::holds_alternative<int32_t>(value)) return ValueParam::load_value(value);
    if (const auto* stable_id = std::get_if<std::string>(&value)) {
        for (std::size_t i = 0; i < variants_.size(); ++i) {
            if (*stable_id == variants_[i].stable_id) {
                set(static_cast<int32_t>(i));
                return true;
            }
        }
    }
    return false;
}

// ---- BoolParam

BoolParam::BoolParam(std::string id, std::string name, bool default_value, uint32_t extra_flags)
    : ValueParam(std::move(id), std::move(name), 1, extra_flags, default_value) {}

// BoolParam has one step, so normalized values map to off or on.
std::string BoolParam::text(double normalized) const { return plain_at(normalized) ? "On" : "Off"; }

std::optional<double> BoolParam::parse(std::string_view text) const {
    text = trim(text);
    // Parsing never fails: only "on" or "true", in any case, give on, and any other text such as
    // "yes" gives off.
    return normalize(equals_ignoring_case(text, "on") || equals_ignoring_case(text, "true"));
}

}  // namespace framework
