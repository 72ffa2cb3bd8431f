// The parameter table against what derives from it: the Settings record's
// defaults and validation, the fields the rows name, the host ids and the
// registry built from the rows.
#include "vorel/core/parameters.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "vorel/link/vorel_params.hpp"
#include "vorel_fixture.hpp"

namespace vorel::link {
namespace {

std::string message(dsp::Status status) { return status ? "ok" : status.error; }

bool numbered(const core::ParamSpec& p) {
    return p.kind == core::ParamKind::Float || p.kind == core::ParamKind::Integer || p.kind == core::ParamKind::Note;
}

// A Settings record with one row's field set to a plain value.
core::Settings with(const core::ParamSpec& p, double plain) {
    core::Settings settings;
    p.field.write(settings, plain);
    return settings;
}

// The smallest step beyond an end of the range: the next float, or the next whole number.
double beyond(const core::ParamSpec& p, float end, float direction) {
    if (core::continuous(p)) return std::nextafter(end, direction * std::numeric_limits<float>::infinity());
    return static_cast<double>(end) + direction;
}

TEST(ParameterTable, DefaultsAreTheSettingsRecordsAndTheRegistrysAndValidate) {
    const core::Settings defaults;
    const VorelParams params;
    const core::Settings built = build_settings(params, core::Gains{});
    for (std::size_t i = 0; i < core::k_param_count; ++i) {
        const core::ParamSpec& p = core::k_params[i];
        SCOPED_TRACE(p.id);
        EXPECT_EQ(p.field.read(defaults), p.default_value);
        EXPECT_EQ(p.field.read(built), p.default_value);
        EXPECT_EQ(params.plain(i), p.default_value);
        EXPECT_GE(p.default_value, core::lowest(p));
        EXPECT_LE(p.default_value, core::highest(p));
        EXPECT_EQ(message(core::validate(with(p, p.default_value))), "ok");
    }
}

TEST(ParameterTable, EveryRangeEdgeValidatesAndOneStepBeyondIsRefused) {
    for (const core::ParamSpec& p : core::k_params) {
        if (!numbered(p)) continue;
        SCOPED_TRACE(p.id);
        // The note is checked by the pitch's own rule, with its own message.
        const std::string refused = p.kind == core::ParamKind::Note ? "Note out of range" : "setting out of range";
        EXPECT_EQ(message(core::validate(with(p, p.min))), "ok");
        EXPECT_EQ(message(core::validate(with(p, p.max))), "ok");
        EXPECT_EQ(message(core::validate(with(p, beyond(p, p.min, -1.0f)))), refused);
        EXPECT_EQ(message(core::validate(with(p, beyond(p, p.max, 1.0f)))), refused);
        if (core::continuous(p)) {
            EXPECT_EQ(message(core::validate(with(p, std::nan("")))), "non-finite setting");
            EXPECT_EQ(message(core::validate(with(p, -std::numeric_limits<double>::infinity()))), "non-finite setting");
        }
    }
}

// Writing a row changes its own field and no other row's, nor the gains.
TEST(ParameterTable, EachRowNamesAFieldOfItsOwn) {
    const core::Settings defaults;
    for (const core::ParamSpec& p : core::k_params) {
        SCOPED_TRACE(p.id);
        const double other = p.default_value == core::highest(p) ? core::lowest(p) : core::highest(p);
        const core::Settings changed = with(p, other);
        EXPECT_EQ(p.field.read(changed), other);
        EXPECT_EQ(changed.gains, defaults.gains);
        for (const core::ParamSpec& q : core::k_params) {
            if (&q == &p) continue;
            EXPECT_EQ(q.field.read(changed), q.field.read(defaults)) << q.id;
        }
    }
}

TEST(ParameterTable, HostIdsAreTheHashOfUniqueStringIdsAsHostsStoredThem) {
    namespace ids = vorel_test::ids;
    const clap_id stored[] = {ids::source,    ids::note,  ids::scale,  ids::bends,  ids::tilt,  ids::odd_even,
                              ids::between,   ids::width, ids::smooth, ids::gate,   ids::mix,   ids::output,
                              ids::harmonics, ids::snap,  ids::bypass, ids::detect, ids::played};
    ASSERT_EQ(std::size(stored), core::k_param_count);
    std::set<std::string> string_ids;
    std::set<clap_id> host_ids;
    for (std::size_t i = 0; i < core::k_param_count; ++i) {
        SCOPED_TRACE(core::k_params[i].id);
        EXPECT_EQ(framework::param_clap_id(core::k_params[i].id), stored[i]);
        string_ids.insert(core::k_params[i].id);
        host_ids.insert(stored[i]);
    }
    EXPECT_EQ(string_ids.size(), core::k_param_count);
    EXPECT_EQ(host_ids.size(), core::k_param_count);
}

TEST(ParameterTable, TheRegistryHasOneParameterPerRowInHostOrder) {
    VorelParams params;
    const auto all = params.all();
    for (std::size_t i = 0; i < core::k_param_count; ++i) {
        const core::ParamSpec& p = core::k_params[i];
        SCOPED_TRACE(p.id);
        ASSERT_EQ(all[i], &params.at(i));
        EXPECT_EQ(all[i]->id(), p.id);
        EXPECT_EQ(all[i]->name(), p.name);
        EXPECT_EQ(all[i]->step_count(), core::step_count(p));
        EXPECT_EQ((all[i]->flags() & clap_abi::param_is_bypass) != 0, p.bypass);
        EXPECT_EQ(all[i]->default_normalized(), params.normalize(i, p.default_value));
        // The highest value of the range is the top of the normalized scale.
        all[i]->set_normalized(1.0);
        EXPECT_EQ(params.plain(i), core::highest(p));
        EXPECT_EQ(p.field.read(build_settings(params, core::Gains{})), core::highest(p));
    }
    EXPECT_EQ(params.get<core::ParamId::odd_even>().unit(), " dB");
    EXPECT_EQ(params.get<core::ParamId::scale>().variants()[3].stable_id, std::string("root"));
}

}  // namespace
}  // namespace vorel::link
