#pragma once
// Hands the activations the main thread builds to the audio thread without
// either side waiting. The main thread publishes a built (and possibly reset)
// activation; the audio thread adopts it at the start of its next call; the
// activation it replaced travels back and the main thread destroys it at its
// next publish, collect or teardown. An activation published again before the
// audio thread adopted the last one replaces it, and the unadopted one is
// destroyed on the main thread.
//
// Limits: one main thread (publish, collect) and one audio thread (adopt) at
// a time. While retired activations wait for the main thread to collect them,
// at most k_retired_capacity of them; past that the audio thread keeps its
// current activation and adopts the new one at a later call.
#include <array>
#include <atomic>
#include <cstddef>
#include <memory>

#include "framework/plugin.hpp"

namespace framework {

class ActivationHandOver {
public:
    static constexpr std::size_t k_retired_capacity = 4;

    ActivationHandOver() = default;
    ActivationHandOver(const ActivationHandOver&) = delete;
    ActivationHandOver& operator=(const ActivationHandOver&) = delete;
    // Destroys whatever is still pending or retired. The audio thread must be done.
    ~ActivationHandOver();

    // Main thread: destroys retired activations, then makes `activation` the
    // one the audio thread adopts next (`was_reset`: it was reset after it was built).
    void publish(std::unique_ptr<Activation> activation, bool was_reset);
    // Main thread: destroys the activations the audio thread has let go of.
    void collect();

    // Audio thread: if an activation is pending and there is room to retire
    // one, calls `commit(activation, was_reset)`, which makes it current and
    // returns the activation it replaces (or null), and retires that one.
    // Never allocates, destroys or waits.
    template <class Commit>
    void adopt(Commit&& commit);

private:
    // A published activation, and after adoption the one it replaced; made
    // and destroyed on the main thread only.
    struct Node {
        std::unique_ptr<Activation> activation;
        bool was_reset = false;
    };

    bool retire_has_room() const;
    void retire(Node* node);

    std::atomic<Node*> pending_{nullptr};
    // Single-producer (audio thread) single-consumer (main thread) ring.
    std::array<std::atomic<Node*>, k_retired_capacity> retired_{};
    std::atomic<std::size_t> retired_head_{0};  // written by the audio thread
    std::atomic<std::size_t> retired_tail_{0};  // written by the main thread
};

template <class Commit>
void ActivationHandOver::adopt(Commit&& commit) {
    if (pending_.load(std::memory_order_relaxed) == nullptr || !retire_has_room()) return;
    Node* node = pending_.exchange(nullptr, std::memory_order_acq_rel);
    if (node == nullptr) return;
    node->activation = commit(std::move(node->activation), node->was_reset);
    retire(node);
}

}  // namespace framework
