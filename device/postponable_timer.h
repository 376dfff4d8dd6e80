#pragma once

#include "device/event_loop.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace brv {

// A periodic timer whose wait can be pushed back on every received chunk
// for the price of a time stamp. postpone(ms) means what setInterval(ms)
// means on a Timer, "wait ms from now", but when ms is the wait already it
// only notes the time: a tick that then comes before the wait is over sets
// the timer for the rest of it and does not run the handler. The timer
// itself is only moved when the wait changes.
class PostponableTimer {
public:
    // Disabled, with a wait of 1 ms; onTick runs on the loop's thread.
    PostponableTimer(EventLoop& loop, std::function<void()> onTick);

    // Waits ms from now.
    void restart(int ms);
    // Waits ms from now; a time stamp when ms is the current wait of an
    // enabled timer.
    void postpone(int ms);
    // Enabling starts a fresh count of the current wait.
    void setEnabled(bool enabled);
    bool enabled() const { return timer_->enabled(); }

private:
    void tick();

    EventLoop& loop_;
    std::function<void()> onTick_;
    std::unique_ptr<Timer> timer_;
    int wait_ = 1;
    std::int64_t from_ = 0;  // the wait counts from here
    bool shortened_ = false; // the timer is set for the rest of a postponed wait
};

} // namespace brv
