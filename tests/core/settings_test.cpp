/*
 * Checks `validate` and `identical` on `Settings`. Each validation case starts from a default
 * record, applies one change and compares the reported message, or "ok", with the expected text.
 * Mixed cases fix the order of the checks: finiteness first, then the note, then the ranges. The
 * `identical` test walks every gain and every entry of `k_params`, so a field added to `k_params`
 * is covered without touching the test.
 */
#include "vorel/core/settings.hpp"

#include "vorel/core/parameters.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

namespace vorel::core {
namespace {

constexpr float k_nan = std::numeric_limits<float>::quiet_NaN();
constexpr float k_infinity = std::numeric_limits<float>::infinity();

// One row of the validation table: `name` labels the generated test, `change` edits a default
// record, and a null `error` means the record must be accepted.
struct ValidationCase {
    const char* name;
    std::function<void(Settings&)> change;
    const char* error;  // nullptr: accepted
};

// Folds both outcomes into one string, so a single EXPECT_EQ covers acceptance and rejection; the
// std::string result makes the comparison with a `const char*` compare text, not pointers.
std::string message(dsp::Status status) { return status ? "ok" : status.error; }

// Lets gtest print a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo(const ValidationCase& c, std::ostream* os) { *os << c.name; }

class Validation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(Validation, FirstFailureIsReported) {
    Settings settings;
    GetParam().change(settings);
    const char* expected = GetParam().error;
    // A null expected error is turned into "ok" to match what `message` returns for a passing
    // record.
    EXPECT_EQ(message(validate(settings)), expected ? expected : "ok");
}

constexpr const char* k_non_finite = "non-finite setting";
constexpr const char* k_out_of_range = "setting out of range";
constexpr const char* k_bad_note = "Note out of range";

// The last argument turns each case's `name` into its test name, so the names must be unique and
// usable as gtest identifiers.
INSTANTIATE_TEST_SUITE_P(
    Settings, Validation,
    ::testing::Values(ValidationCase{"defaults", [](Settings&) {}, nullptr},
                      ValidationCase{"tilt_at_top", [](Settings& s) { s.tilt = 12.0f; }, nullptr},
                      ValidationCase{"tilt_just_above", [](Settings& s) { s.tilt = 12.000001f; }, k_out_of_range},
                      ValidationCase{"tilt_nan", [](Settings& s) { s.tilt = k_nan; }, k_non_finite},
                      ValidationCase{"negative_nan_output", [](Settings& s) { s.output = -k_nan; }, k_non_finite},
                      ValidationCase{"infinite_mix", [](Settings& s) { s.mix = -k_infinity; }, k_non_finite},
                      // Finiteness is checked before the note, the note before the ranges.
                      ValidationCase{"infinite_gain_and_bad_note",
                                     [](Settings& s) {
                                         // Index 31 is the last gain, so the finiteness check must
                                         // reach the end of the array.
                                         s.gains[31] = k_infinity;
                                         s.pitch.note = 100;
                                     },
                                     k_non_finite},
                      ValidationCase{"bad_note_and_bad_range",
                                     [](Settings& s) {
                                         // Note 11 is one below the lowest accepted note, 12, as
                                         // the note_11 and note_12 rows show.
                                         s.pitch.note = 11;
                                         s.width = 60.0f;
                                     },
                                     k_bad_note},
                      ValidationCase{"note_11", [](Settings& s) { s.pitch.note = 11; }, k_bad_note},
                      ValidationCase{"note_12", [](Settings& s) { s.pitch.note = 12; }, nullptr},
                      ValidationCase{"note_72", [](Settings& s) { s.pitch.note = 72; }, nullptr},
                      ValidationCase{"note_73", [](Settings& s) { s.pitch.note = 73; }, k_bad_note},
                      ValidationCase{"harmonics_7", [](Settings& s) { s.harmonics = 7; }, k_out_of_range},
                      ValidationCase{"harmonics_8", [](Settings& s) { s.harmonics = 8; }, nullptr},
                      ValidationCase{"harmonics_32", [](Settings& s) { s.harmonics = 32; }, nullptr},
                      ValidationCase{"harmonics_33", [](Settings& s) { s.harmonics = 33; }, k_out_of_range},
                      ValidationCase{"gate_top", [](Settings& s) { s.gate = -20.0f; }, nullptr},
                      ValidationCase{"gate_bottom", [](Settings& s) { s.gate = -60.0f; }, nullptr},
                      ValidationCase{"gate_above", [](Settings& s) { s.gate = -19.9f; }, k_out_of_range},
                      ValidationCase{"gain_bottom", [](Settings& s) { s.gains[0] = -24.0f; }, nullptr},
                      ValidationCase{"last_gain_above", [](Settings& s) { s.gains[31] = 12.5f; }, k_out_of_range},
                      ValidationCase{"between_bottom", [](Settings& s) { s.between = -24.0f; }, nullptr},
                      ValidationCase{"between_below", [](Settings& s) { s.between = -24.5f; }, k_out_of_range},
                      ValidationCase{"width_below", [](Settings& s) { s.width = 4.9f; }, k_out_of_range},
                      ValidationCase{"smooth_negative_zero", [](Settings& s) { s.smooth = -0.0f; }, nullptr},
                      ValidationCase{"smooth_above", [](Settings& s) { s.smooth = 100.5f; }, k_out_of_range},
                      ValidationCase{"mix_below", [](Settings& s) { s.mix = -0.1f; }, k_out_of_range},
                      ValidationCase{"odd_even_below", [](Settings& s) { s.odd_even = -12.5f; }, k_out_of_range},
                      // Unchecked fields accept any value.
                      ValidationCase{"unknown_source_and_scale",
                                     [](Settings& s) {
                                         // Values outside the declared enumerators; `validate`
                                         // must not reject them.
                                         s.source = static_cast<Source>(9);
                                         s.pitch.scale = static_cast<Scale>(7);
                                     },
                                     nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The engine takes a record only when it is not identical to the last one, so
// every field must take part in the comparison, down to the sign of a zero.
TEST(Settings, IdenticalSeesEveryFieldToTheBit) {
    const Settings base;
    EXPECT_TRUE(identical(base, Settings{}));
    for (std::size_t k = 0; k < k_harmonic_count; ++k) {
        Settings changed = base;
        // With `-0.0f` and `+0.0f` comparing equal under ==, this only fails if `identical`
        // compares gains bit for bit.
        changed.gains[k] = -0.0f;
        EXPECT_FALSE(identical(changed, base)) << "gain " << k;
    }
    for (const ParamSpec& p : k_params) {
        Settings changed = base;
        // Moves the field to whichever end of its range it is not already at, so the written value
        // always differs from the default, for example a default sitting at the top is moved to
        // the bottom.
        const double other = p.field.read(base) == highest(p) ? lowest(p) : highest(p);
        p.field.write(changed, other);
        EXPECT_FALSE(identical(changed, base)) << p.id;
        // Only a continuous field whose default is exactly 0 gets the signed-zero probe, since
        // that is the one value where == cannot see the change.
        if (continuous(p) && p.field.read(base) == 0.0) {
            p.field.write(changed, -0.0);
            EXPECT_FALSE(identical(changed, base)) << p.id << " at -0";
        }
    }
}

}  // namespace
}  // namespace vorel::core
