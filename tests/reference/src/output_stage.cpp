#include "reference/output_stage.hpp"

#include <cmath>

#include "reference/one_pole.hpp"

namespace vorel::reference {
namespace {

constexpr float k_time_constant_s = 0.01f;

}  // namespace

OutputStage::OutputStage(float sample_rate) : coefficient_(one_pole_coefficient(k_time_constant_s * sample_rate)) {}

void OutputStage::take(const core::Settings& settings) {
    target_.mix = settings.mix * 0.01f;
    target_.gain = std::pow(10.0f, settings.output / 20.0f);
    target_.bypass = settings.bypass ? 1.0f : 0.0f;
}

void OutputStage::step() {
    approach(current_.mix, target_.mix, coefficient_);
    approach(current_.gain, target_.gain, coefficient_);
    approach(current_.bypass, target_.bypass, coefficient_);
}

float OutputStage::blend(float dry, float wet) const {
    const auto& [m, g, b] = current_;
    // The trim applies to the dry share of the mix too; the bypass path stays untrimmed.
    return b * dry + (1.0f - b) * g * ((1.0f - m) * dry + m * wet);
}

}  // namespace vorel::reference
