#pragma once
// The built vorel.clap, opened once per test binary, and a fixture with a
// fresh host and plug-in instance per test.
#include <gtest/gtest.h>

#include "test_host.hpp"

namespace vorel_test {

// The CLAP plug-in id; the VST 3 pass of these tests gives the class id's text.
#ifndef VOREL_PLUGIN_ID
#define VOREL_PLUGIN_ID "com.ostrelaudio.ostrel.vorel"
#endif
inline constexpr const char* k_plugin_id = VOREL_PLUGIN_ID;

const clap_plugin_entry_t& entry();
const clap_plugin_factory_t& factory();

// Host ids of the parameters, in host order.
namespace ids {
inline constexpr clap_id source = 1250977819;
inline constexpr clap_id note = 3387378;
inline constexpr clap_id scale = 109250890;
inline constexpr clap_id bends = 93622874;
inline constexpr clap_id tilt = 3560125;
inline constexpr clap_id odd_even = 1642072824;
inline constexpr clap_id between = 1930849288;
inline constexpr clap_id width = 113126854;
inline constexpr clap_id smooth = 1248949678;
inline constexpr clap_id gate = 3165387;
inline constexpr clap_id mix = 108124;
inline constexpr clap_id output = 1141971201;
inline constexpr clap_id harmonics = 1727365094;
inline constexpr clap_id snap = 3534794;
inline constexpr clap_id bypass = 773352680;
inline constexpr clap_id detect = 812263075;
inline constexpr clap_id played = 1161730771;
}  // namespace ids

class PluginAbi : public ::testing::Test {
protected:
    test_host::TestHost host;
    test_host::TestPlugin plugin{factory(), host, k_plugin_id};
};

}  // namespace vorel_test
