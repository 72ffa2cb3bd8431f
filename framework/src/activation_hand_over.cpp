/*
 * Passes activations from the main thread to the audio thread through one pending slot, and
 * returns replaced nodes through a fixed ring that the main thread empties and deletes in collect.
 * publish and the destructor collect first. retire writes without checking for room, so its caller
 * asks retire_has_room before calling it.
 */
#include "framework/activation_hand_over.hpp"

namespace framework {

ActivationHandOver::~ActivationHandOver() {
    collect();
    delete pending_.exchange(nullptr, std::memory_order_acquire);
}

void ActivationHandOver::publish(std::unique_ptr<Activation> activation, bool was_reset) {
    collect();
    auto* node = new Node{std::move(activation), was_reset};
    // An activation the audio thread never adopted is dropped here.
    delete pending_.exchange(node, std::memory_order_acq_rel);
}

void ActivationHandOver::collect() {
    std::size_t tail = retired_tail_.load(std::memory_order_relaxed);
    const std::size_t head = retired_head_.load(std::memory_order_acquire);
    for (; tail != head; ++tail) {
        delete retired_[tail % k_retired_capacity].exchange(nullptr, std::memory_order_relaxed);
    }
    // Released so that retire_has_room counts a slot as free only after its node has been taken
    // and deleted.
    retired_tail_.store(tail, std::memory_order_release);
}

bool ActivationHandOver::retire_has_room() const {
    const std::size_t head = retired_head_.load(std::memory_order_relaxed);
    return head - retired_tail_.load(std::memory_order_acquire) < k_retired_capacity;
}

void ActivationHandOver::retire(Node* node) {
    const std::size_t head = retired_head_.load(std::memory_order_relaxed);
    retired_[head % k_retired_capacity].store(node, std::memory_order_relaxed);
    retired_head_.store(head + 1, std::memory_order_release);
}

}  // namespace framework
