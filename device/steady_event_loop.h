#pragma once

#include "device/event_loop.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace brv {

// A real-time event loop on the thread that runs it, for programs and tests
// that have no Qt: the emulator command and the pseudo-terminal tests.
// Timers and post() may be used from the running thread; post() from any.
class SteadyEventLoop final : public EventLoop {
public:
    using Clock = std::chrono::steady_clock;

    SteadyEventLoop();
    ~SteadyEventLoop() override;

    std::unique_ptr<Timer> createTimer(std::function<void()> onTick) override;
    void post(std::function<void()> fn) override;

    // Runs timers and posted work for ms milliseconds.
    void runFor(int ms);
    // Runs until done() is true (checked after each piece of work) or the
    // time runs out; returns done().
    bool runUntil(const std::function<bool()>& done, int timeoutMs);
    // Runs until quit() is called (from any thread). A quit() that comes
    // before run() has begun ends that run at once: a thread started to run
    // the loop and stopped straight away must not miss its stop.
    void run();
    void quit();

private:
    class SteadyTimer;
    friend class SteadyTimer;

    std::vector<SteadyTimer*> timers_;
    std::uint64_t nextSerial_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> posted_;
    bool quit_ = false;

    // Runs one posted function or one due timer, or waits until something
    // may be ready or deadline passes. Returns true when it ran something.
    bool step(Clock::time_point deadline);
};

} // namespace brv
