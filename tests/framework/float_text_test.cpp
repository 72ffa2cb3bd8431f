// Numbers as the user and the saved state see them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/float_text.hpp"
#include "framework/json_values.hpp"

namespace framework {
namespace {

// Negative zero prints as plain 0, and 1/3 needs eight significant digits to come back as the same
// float.
TEST(FrameworkFloatText, ShowsTheShortestDecimalWithoutExponent) {
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0"},       {-0.0f, "0"},         {-42.0f, "-42"},      {12.5f, "12.5"}, {0.1f, "0.1"},
        {-37.3f, "-37.3"}, {1e-7f, "0.0000001"}, {3e9f, "3000000000"}, {100.0f, "100"}, {1.0f / 3.0f, "0.33333334"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(decimal_text(value), text) << text;
}

// 123456789 is not a float: the nearest is 123456792, and 123456790 is the shortest text that
// reads back to it. Unlike decimal_text, whole numbers keep .0 and -0.0 keeps its sign; infinity
// and NaN, which JSON cannot hold, become null.
TEST(FrameworkFloatText, WritesJsonNumbersThatReadBackExactly) {
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0.0"},
        {-42.0f, "-42.0"},
        {100.0f, "100.0"},
        {0.1f, "0.1"},
        {-0.0f, "-0.0"},
        {1e-5f, "0.00001"},
        {1e20f, "1e+20"},
        {1.5e-7f, "1.5e-07"},
        {123456789.0f, "123456790.0"},
        {std::numeric_limits<float>::infinity(), "null"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(json_number(value), text) << text;
}

TEST(FrameworkFloatText, ParsesWholeFiniteDecimalsOnly) {
    // The whole text must be a number: a trailing space, a comma, inf, nan, hex and 1e99, which
    // overflows a float, are all refused.
    const std::pair<const char*, std::optional<float>> cases[] = {
        {"3.5", 3.5f}, {"-6", -6.0f}, {"+2", 2.0f}, {".5", 0.5f}, {"1e2", 100.0f}, {"", {}},     {"+", {}},
        {"+-1", {}},   {"1 ", {}},    {"1,5", {}},  {"inf", {}},  {"nan", {}},     {"1e99", {}}, {"0x10", {}},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(parse_decimal(text), value) << '"' << text << '"';
}

TEST(FrameworkJsonValues, ReadsArraysOfExactlyTheRightLength) {
    float out[3] = {9.0f, 9.0f, 9.0f};
    EXPECT_TRUE(parse_json_float_array("[1, -2.5e0, null]", out));
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], -2.5f);
    // A JSON null reads back as NaN.
    EXPECT_TRUE(std::isnan(out[2]));
    for (const char* bad : {"[1,2]", "[1,2,3,4]", "[1,2,\"3\"]", "{}", "", "[1,2,3"}) {
        // A refused array leaves out untouched, which the 7 written before each try shows.
        out[0] = 7.0f;
        EXPECT_FALSE(parse_json_float_array(bad, out)) << bad;
        EXPECT_EQ(out[0], 7.0f) << bad;
    }
    // out now holds 7 from the last refused try and -2.5 from the first parse.
    EXPECT_EQ(json_float_array(std::span<const float>(out, 2)), "[7.0,-2.5]");
}

}  // namespace
}  // namespace framework
