// Every factory preset on a steady sawtooth on A1 (55 Hz, the fixed-note
// pitch source): finite output, and harmonic levels as its description says.
#include <cmath>
#include <set>

#include "preset_support.hpp"
#include "vorel/tools/event_lists.hpp"

namespace vorel_test {
namespace {

constexpr double k_rate = 48000.0;
constexpr double k_fundamental = 55.0;
constexpr uint32_t k_frames = 48000;
// 11 whole periods of 55 Hz at the end of the render, long after the
// lookahead and the gains' glide.
constexpr uint32_t k_window = 9600;

// The level of harmonic k in the last k_window frames, as an amplitude.
double level(const std::vector<float>& signal, int k) {
    const double pi = std::acos(-1.0);
    double re = 0.0;
    double im = 0.0;
    const std::size_t start = signal.size() - k_window;
    for (std::size_t n = 0; n < k_window; ++n) {
        const double phase = 2.0 * pi * k * k_fundamental * static_cast<double>(n) / k_rate;
        re += signal[start + n] * std::cos(phase);
        im += signal[start + n] * std::sin(phase);
    }
    return std::hypot(re, im);
}

// Output over input at harmonics 1 to 32, in dB.
std::vector<double> harmonic_gains(const test_host::Channels& in, const test_host::Channels& out) {
    std::vector<double> gains;
    for (int k = 1; k <= 32; ++k) gains.push_back(20.0 * std::log10(level(out[0], k) / level(in[0], k)));
    return gains;
}

// Harmonics first..last in steps of `step` lie within min_db..max_db of the input.
struct Promise {
    const char* key;
    int first;
    int last;
    int step;
    double min_db;
    double max_db;
};

constexpr double k_any = 99.0;

// What each description promises, measured with a margin of about 2 dB.
constexpr Promise k_promises[] = {
    {"hollow-mids", 1, 2, 1, -1.5, 1.5},    {"hollow-mids", 3, 8, 1, -k_any, -9.0},
    {"odd-only", 2, 24, 2, -k_any, -18.0},  {"odd-only", 1, 23, 2, -2.0, 2.0},
    {"even-lift", 2, 16, 2, 4.0, 8.0},      {"even-lift", 1, 15, 2, -2.0, 2.0},
    {"sub-focus", 1, 1, 1, 3.0, 5.0},       {"sub-focus", 4, 4, 1, -k_any, -10.0},
    {"sub-focus", 8, 24, 1, -k_any, -15.0}, {"growl-tamer", 5, 12, 1, -k_any, -7.0},
    {"growl-tamer", 1, 3, 1, -1.5, 1.5},    {"reese-clean-up", 1, 24, 1, -1.5, 1.5},
    {"warm-808-slide", 1, 1, 1, 2.0, 4.0},  {"warm-808-slide", 6, 16, 1, -k_any, -6.0},
    {"bright-pluck", 4, 4, 1, 4.5, 8.0},    {"bright-pluck", 8, 16, 1, 7.5, k_any},
    {"bright-pluck", 1, 1, 1, -1.5, 1.5},   {"telephone", 1, 2, 1, -k_any, -18.0},
    {"telephone", 3, 6, 1, 2.0, 6.0},       {"telephone", 10, 24, 1, -k_any, -14.0},
    {"vowel-oo", 2, 3, 1, 4.0, 8.0},        {"vowel-oo", 6, 24, 1, -k_any, -9.0},
    {"vowel-ah", 5, 7, 1, 6.0, 10.0},       {"vowel-ah", 10, 12, 1, 3.0, 7.0},
    {"vowel-ah", 2, 3, 1, -5.0, -1.0},      {"vowel-ee", 4, 9, 1, -k_any, -7.0},
    {"vowel-ee", 14, 18, 1, 4.0, 8.0},      {"vowel-ee", 2, 2, 1, 2.0, 6.0},
    {"dark-tilt", 4, 4, 1, -10.0, -6.0},    {"dark-tilt", 8, 24, 1, -k_any, -10.0},
    {"dark-tilt", 1, 1, 1, -1.5, 1.5},      {"mid-push", 3, 6, 1, 4.0, 8.0},
    {"mid-push", 1, 1, 1, -1.5, 1.5},       {"scoop", 4, 10, 1, -k_any, -6.0},
    {"scoop", 1, 1, 1, 1.5, 4.5},           {"scoop", 16, 24, 1, 2.0, 6.0},
    {"octave-lift", 2, 2, 1, 7.0, 11.0},    {"octave-lift", 4, 4, 1, 3.0, 7.0},
    {"octave-lift", 1, 1, 1, -1.5, 1.5},    {"fifth-shimmer", 3, 12, 3, 5.0, 9.0},
    {"fifth-shimmer", 1, 2, 1, -1.5, 1.5},  {"parallel-grit", 6, 16, 1, 6.0, 10.0},
    {"parallel-grit", 1, 3, 1, -1.5, 1.5},
};

TEST(FactoryPresets, EachKeepsItsDescriptionsPromiseOnASteadySawtooth) {
    const auto presets = factory_preset_texts();
    ASSERT_GE(presets.size(), 16u);
    const test_host::Channels input = sawtooth(k_fundamental, k_rate, k_frames);
    std::set<std::string> promised;
    for (const auto& [key, text] : presets) {
        test_host::TestHost host;
        test_host::TestPlugin plugin(factory(), host, k_plugin_id);
        tools::InputEvents pitch;
        pitch.param_value(0, ids::source, 2.0).param_value(0, ids::note, 33.0 - 12.0);  // Note, A1
        plugin.flush(&pitch, nullptr);
        ASSERT_TRUE(load_preset(plugin, clap_abi::preset_location_plugin, nullptr, key.c_str()))
            << key << ": " << host.last_preset_error();

        const test_host::Channels output = render(plugin, input);
        ASSERT_EQ(output.size(), 2u) << key;
        for (const auto& channel : output) {
            for (const float sample : channel) ASSERT_TRUE(std::isfinite(sample)) << key;
        }
        const std::vector<double> gains = harmonic_gains(input, output);
        for (const Promise& p : k_promises) {
            if (key != p.key) continue;
            promised.insert(key);
            for (int k = p.first; k <= p.last; k += p.step) {
                EXPECT_GE(gains[k - 1], p.min_db) << key << " harmonic " << k;
                EXPECT_LE(gains[k - 1], p.max_db) << key << " harmonic " << k;
            }
        }
    }
    EXPECT_EQ(promised.size(), presets.size()) << "every factory preset has its promises";
}

}  // namespace
}  // namespace vorel_test
