#pragma once

#include "device/event_loop.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace brv {

// An event loop whose clock only moves when told to. Timers fire in time
// order (ties in order of creation), so every timing rule can be tested
// exactly and fast. Posted work runs before any timer that is due.
class VirtualEventLoop final : public EventLoop {
public:
    VirtualEventLoop();
    ~VirtualEventLoop() override;

    std::unique_ptr<Timer> createTimer(std::function<void()> onTick) override;
    void post(std::function<void()> fn) override;

    // Milliseconds since the loop was made.
    std::int64_t now() const { return now_; }
    std::int64_t nowMs() const override { return now_; }

    // Runs posted work, then every timer due up to now() + ms, in time order,
    // and leaves the clock at now() + ms.
    void advance(std::int64_t ms);

    // Runs posted work (including work posted while running) at the current
    // time. Returns how many functions ran.
    int runPosted();

    // Time of the next timer firing, or -1 when no timer is enabled.
    std::int64_t nextDue() const;

private:
    class VirtualTimer;
    friend class VirtualTimer;

    std::int64_t now_ = 0;
    std::uint64_t nextSerial_ = 0;
    std::vector<VirtualTimer*> timers_;
    std::mutex postedMutex_;
    std::deque<std::function<void()>> posted_;

    VirtualTimer* earliestDue(std::int64_t limit) const;
};

} // namespace brv
