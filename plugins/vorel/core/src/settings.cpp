#include "vorel/core/settings.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "vorel/core/parameters.hpp"

namespace vorel::core {
namespace {

// A value whose exponent bits are all ones (an infinity or NaN) is not finite.
bool finite_bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7F800000u) != 0x7F800000u;
}

template <class T>
bool same_bits(T a, T b) {
    static_assert(sizeof(T) == sizeof(uint32_t) || sizeof(T) == sizeof(uint64_t));
    using Bits = std::conditional_t<sizeof(T) == sizeof(uint32_t), uint32_t, uint64_t>;
    return std::bit_cast<Bits>(a) == std::bit_cast<Bits>(b);
}

bool within(double value, double low, double high) { return value >= low && value <= high; }

// The float fields: the 32 gains and every continuous parameter's.
bool all_finite(const Settings& s) {
    for (float g : s.gains) {
        if (!finite_bits(g)) return false;
    }
    for (const ParamSpec& p : k_params) {
        if (continuous(p) && !finite_bits(static_cast<float>(p.field.read(s)))) return false;
    }
    return true;
}

// The gains and every numbered parameter's field; enumerations and switches are not checked.
bool all_in_range(const Settings& s) {
    for (float g : s.gains) {
        if (!within(g, k_lowest_gain, k_highest_gain)) return false;
    }
    for (const ParamSpec& p : k_params) {
        const bool numbered = p.kind == ParamKind::Float || p.kind == ParamKind::Integer || p.kind == ParamKind::Note;
        if (numbered && !within(p.field.read(s), p.min, p.max)) return false;
    }
    return true;
}

}  // namespace

dsp::Status validate(const Settings& settings) {
    if (!all_finite(settings)) return dsp::Status::fail("non-finite setting");
    if (auto pitch = dsp::validate(settings.pitch); !pitch) return pitch;
    if (!all_in_range(settings)) return dsp::Status::fail("setting out of range");
    return dsp::Status::ok();
}

bool identical(const Settings& a, const Settings& b) {
    for (std::size_t k = 0; k < k_harmonic_count; ++k) {
        if (!same_bits(a.gains[k], b.gains[k])) return false;
    }
    // Every other field is a parameter's, read as double: a float other than a
    // NaN widens to a double of its own.
    for (const ParamSpec& p : k_params) {
        if (!same_bits(p.field.read(a), p.field.read(b))) return false;
    }
    return true;
}

}  // namespace vorel::core
