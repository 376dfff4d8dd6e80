#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace brv {

// A periodic timer made by an EventLoop. Its handler runs on the
// user-interface thread. One interval at a time: changing it restarts the
// count from zero.
class Timer {
public:
    virtual ~Timer() = default;

    // Sets the interval and restarts the count from now; an enabled timer
    // stays enabled, a disabled one stays disabled.
    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;

    // Enabling starts a fresh count of the current interval.
    virtual void setEnabled(bool enabled) = 0;
    virtual bool enabled() const = 0;
};

// What the core sees of the program's event loop: timers, and a way for
// another thread to hand work to the user-interface thread.
class EventLoop {
public:
    virtual ~EventLoop() = default;

    // A new timer, disabled, with an interval of 1 ms.
    virtual std::unique_ptr<Timer> createTimer(std::function<void()> onTick) = 0;

    // Queues fn to run on the user-interface thread and returns at once.
    // Safe to call from any thread. The caller that must wait for the result
    // waits on its own condition, so that it can also give up (a port being
    // closed waits for its event thread, which must not wait for it back).
    virtual void post(std::function<void()> fn) = 0;

    // Milliseconds on the monotonic clock the loop's timers count on, for
    // code that keeps deadlines of its own. The base reads the system's
    // steady clock, which real loops use.
    virtual std::int64_t nowMs() const {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

} // namespace brv
