/*
 * Runs a thread that calls ask after each period; the destructor sets stopping_ under the lock and
 * notifies, so the wait ends at once and join returns.
 */
#include "callback_pacer.hpp"

#include <utility>

namespace window {

CallbackPacer::CallbackPacer(std::chrono::milliseconds period, std::function<void()> ask)
    : period_(period), ask_(std::move(ask)), thread_([this] { run(); }) {}

CallbackPacer::~CallbackPacer() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void CallbackPacer::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, period_, [this] { return stopping_; })) ask_();
}

}  // namespace window
