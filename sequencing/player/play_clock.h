#pragma once

#include "device/event_loop.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace brv {

// The player's tick, one every 100 ms, on deadlines counted from the moment
// the clock was started: tick k is due at start + k * 100 ms. Each tick's
// timer is set to its own deadline, never to "100 ms after the last tick
// ran", so a timer that fires late costs that one tick its lateness and
// never turns into drift. Ticks missed while the program was stalled run one
// after the other at once, with the event loop turning between them so that
// the units' reports still arrive between ticks.
//
// A catch-up is bounded: when the clock finds itself more than
// kMaxCatchUpTicks behind (a suspended machine, a debugger), it treats the
// stall as a pause: the late tick runs now, on time on a count shifted by
// the stall, instead of firing several seconds' worth of takes in one burst.
class TPlayClock {
public:
    static constexpr int kTickMs = 100;
    static constexpr int kMaxCatchUpTicks = 50;

    TPlayClock(EventLoop& loop, std::function<void()> onTick);
    ~TPlayClock();
    TPlayClock(const TPlayClock&) = delete;
    TPlayClock& operator=(const TPlayClock&) = delete;

    // (Re)starts the count: tick 0 is due firstDelayMs from now. Safe from
    // inside a tick's handler.
    void start(int firstDelayMs);
    void stop();
    bool running() const { return running_; }

    // Of the tick being handled (or the last one): its index since start,
    // its deadline on the loop's clock and how late it runs.
    std::int64_t tickIndex() const { return tick_; }
    std::int64_t deadlineMs() const { return startMs_ + tick_ * kTickMs; }
    std::int64_t lateMs() const { return late_; }
    // Time the count was shifted by stalls beyond the bound, since start.
    std::int64_t givenUpMs() const { return givenUp_; }

private:
    EventLoop& loop_;
    std::function<void()> onTick_;
    std::unique_ptr<Timer> timer_;
    bool running_ = false;
    std::uint64_t generation_ = 0;
    std::int64_t startMs_ = 0;
    std::int64_t tick_ = -1;
    std::int64_t late_ = 0;
    std::int64_t givenUp_ = 0;

    void fire();
    void armFor(std::int64_t tick);
};

} // namespace brv
