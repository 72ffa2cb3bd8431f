#pragma once
// For hosts without timers: a thread of ours that only asks the host, at a
// steady pace, to call the plug-in back on its main thread. The window work
// itself (events, toolkit, OpenGL) stays on the host's thread.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace window {

class CallbackPacer {
public:
    // Calls `ask` every `period` until destroyed.
    CallbackPacer(std::chrono::milliseconds period, std::function<void()> ask);
    ~CallbackPacer();
    CallbackPacer(const CallbackPacer&) = delete;
    CallbackPacer& operator=(const CallbackPacer&) = delete;

private:
    void run();

    const std::chrono::milliseconds period_;
    const std::function<void()> ask_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace window
