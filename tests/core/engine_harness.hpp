#pragma once
// Runs real signals through an Engine and measures what comes out.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

#include "vorel/core/engine.hpp"

namespace vorel::core::testing {

// The sample rate the engines of these tests run at unless a test says otherwise.
inline constexpr float k_rate = 48000.0f;

inline Engine make_engine(const Settings& settings, float rate = k_rate, unsigned channels = 2) {
    auto created = Engine::create(rate, channels);
    EXPECT_TRUE(created.has_value()) << created.error();
    Engine engine = std::move(created).value();
    const dsp::Status applied = engine.apply(settings);
    EXPECT_TRUE(applied) << applied.error;
    return engine;
}

inline std::size_t frames(float rate, float seconds) { return static_cast<std::size_t>(rate * seconds); }

inline std::vector<float> sine(float rate, float hz, float amplitude, std::size_t count) {
    std::vector<float> x(count);
    const double step = 2.0 * std::numbers::pi * hz / rate;
    for (std::size_t i = 0; i < count; ++i)
        x[i] = amplitude * static_cast<float>(std::sin(step * static_cast<double>(i)));
    return x;
}

inline void append(std::vector<float>& to, const std::vector<float>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Both channels carry x; returns the left output.
inline std::vector<float> run(Engine& engine, const std::vector<float>& x) {
    std::vector<float> out(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) out[i] = engine.process({x[i], x[i]}).left;
    return out;
}

// Amplitude of the hz component of y[begin, end).
inline double amplitude(const std::vector<float>& y, std::size_t begin, std::size_t end, float hz, float rate) {
    std::complex<double> sum = 0.0;
    const double step = 2.0 * std::numbers::pi * hz / rate;
    for (std::size_t i = begin; i < end; ++i)
        sum += static_cast<double>(y[i]) * std::polar(1.0, -step * static_cast<double>(i));
    return 2.0 * std::abs(sum) / static_cast<double>(end - begin);
}

inline double db(double ratio) { return 20.0 * std::log10(ratio); }

}  // namespace vorel::core::testing
