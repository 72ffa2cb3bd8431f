/*
 * Smooths mix, output trim and bypass towards the targets take() sets, then blends dry and wet
 * frames with them. run() steps the three values once per frame until step() reports that none of
 * them moved, then hands the rest of the block to blend_settled(), which uses constant values.
 * take() and settle() clear settled_, so the next run() steps at least one frame.
 */
#include "vorel/core/output_stage.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

#include "dsp/vector_io.hpp"
#include "vorel/core/one_pole.hpp"

namespace vorel::core {
namespace {

// Converted to samples in the constructor: 480 samples at 48 kHz.
constexpr float k_time_constant_s = 0.01f;

// Compared bit for bit, so a value counts as settled only once a step leaves it exactly unchanged.
bool moved(float& value, float target, float coefficient) {
    const float before = value;
    approach(value, target, coefficient);
    return std::bit_cast<uint32_t>(value) != std::bit_cast<uint32_t>(before);
}

}  // namespace

OutputStage::OutputStage(float sample_rate) : coefficient_(one_pole_coefficient(k_time_constant_s * sample_rate)) {}

void OutputStage::take(const Settings& settings) {
    target_.mix = settings.mix * 0.01f;
    // Decibels to amplitude: 0 dB gives 1, -20 dB gives 0.1.
    target_.gain = std::pow(10.0f, settings.output / 20.0f);
    target_.bypass = settings.bypass ? 1.0f : 0.0f;
    settled_ = false;
}

// Jumps to the targets. settled_ stays false, so run() steps one frame, finds nothing moved, and
// then switches to blend_settled().
void OutputStage::settle() {
    current_ = target_;
    settled_ = false;
}

bool OutputStage::step() {
    const bool mix = moved(current_.mix, target_.mix, coefficient_);
    const bool gain = moved(current_.gain, target_.gain, coefficient_);
    const bool bypass = moved(current_.bypass, target_.bypass, coefficient_);
    return !(mix || gain || bypass);
}

float OutputStage::blend(float dry, float wet) const {
    const auto& [m, g, b] = current_;
    // The trim applies to the dry share of the mix too; the bypass path stays untrimmed.
    return b * dry + (1.0f - b) * g * ((1.0f - m) * dry + m * wet);
}

void OutputStage::run(std::span<const dsp::Frame> dry, std::span<const dsp::Frame> wet, std::span<dsp::Frame> out) {
    std::size_t i = 0;
    // Stops at the first frame where nothing moved; later frames use those values as they are.
    for (; i < dry.size() && !settled_; ++i) {
        settled_ = step();
        out[i] = {blend(dry[i].left, wet[i].left), blend(dry[i].right, wet[i].right)};
    }
    if (i == dry.size()) return;
    static_assert(sizeof(dsp::Frame) == 2 * sizeof(float));
    // Treats the frames as interleaved floats, two samples per frame.
    blend_settled(&dry[i].left, &wet[i].left, &out[i].left, 2 * (dry.size() - i));
}

// The same products and sums as blend, with (1 - b) g and 1 - m taken once.
void OutputStage::blend_settled(const float* dry, const float* wet, float* out, std::size_t samples) const {
    using Vector = float __attribute__((vector_size(16)));
    constexpr std::size_t width = sizeof(Vector) / sizeof(float);
    const auto& [m, g, b] = current_;
    const float trim = (1.0f - b) * g;
    const float dry_share = 1.0f - m;
    std::size_t i = 0;
    // Four floats per vector. The scalar loop takes the rest: 6 samples give one vector and 2
    // single samples.
    for (; i + width <= samples; i += width) {
        const Vector d = dsp::load_vector<Vector>(dry + i);
        const Vector w = dsp::load_vector<Vector>(wet + i);
        dsp::store_vector(out + i, b * d + trim * (dry_share * d + m * w));
    }
    for (; i < samples; ++i) out[i] = b * dry[i] + trim * (dry_share * dry[i] + m * wet[i]);
}

}  // namespace vorel::core
