#pragma once
// An engine on its own, played one block at a time as the plug-in plays it:
// the due note first, then the block's frames, in place. Works for the block
// engine and for the reference per-frame engine.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <type_traits>
#include <vector>

#include "reference/engine.hpp"
#include "vorel/core/engine.hpp"
#include "workload.hpp"

namespace bench {

template <class Engine>
class EnginePlayer {
public:
    EnginePlayer(float rate, Load load, unsigned channels, std::size_t block)
        : engine_(Engine::create(rate, channels).value()),
          feed_(rate, load),
          block_(block),
          left_(block),
          right_(channels == 2 ? block : 0) {
        static_cast<void>(engine_.apply(settings_for(load)));
        engine_.reset();
        // Past the lookahead and the gain glide, so that the bands are on and settled.
        for (std::size_t i = 0; i < static_cast<std::size_t>(rate) / block_; ++i) play_block();
    }

    void play_block() {
        if (const auto note = feed_.note_before_block()) engine_.note_on(*note);
        float* const right = right_.empty() ? nullptr : right_.data();
        feed_.fill(left_.data(), right, block_);
        if constexpr (std::is_same_v<Engine, vorel::core::Engine>) {
            engine_.process({left_.data(), right, left_.data(), right}, block_);
        } else {
            for (std::size_t i = 0; i < block_; ++i) {
                const dsp::Frame y = engine_.process({left_[i], right != nullptr ? right[i] : 0.0f});
                left_[i] = y.left;
                if (right != nullptr) right[i] = y.right;
            }
        }
        benchmark::DoNotOptimize(left_.data());
        benchmark::DoNotOptimize(right_.data());
    }

private:
    Engine engine_;
    Feed feed_;
    std::size_t block_;
    std::vector<float> left_, right_;
};

}  // namespace bench
