#pragma once

#include "device/event_loop.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace brv {

// Units whose preview input the program has just changed, and which may
// not take yet.
//
// A unit answers a new preview input by dropping its take-available report
// while it settles (tkev0) and raising it again (tkev1); a take that reaches
// it before the drop has been reported is refused (E13). So from a preview
// change a unit counts as settling until it has reported take-available
// again after a drop, or until kNoDropMs have passed without a drop (the
// input was already on main, and the unit does not settle).
class TakeReadiness {
public:
    static constexpr int kNoDropMs = 500;

    // settled runs whenever a unit stops settling.
    TakeReadiness(EventLoop& loop, std::function<void()> settled);
    ~TakeReadiness();
    TakeReadiness(const TakeReadiness&) = delete;
    TakeReadiness& operator=(const TakeReadiness&) = delete;

    void previewChanged(int unit);
    // The unit's take-available report.
    void takeAvailable(int unit, bool available);
    // The unit left the selection: it is no longer waited for.
    void forget(int unit);
    bool settling(int unit) const { return waits_.count(unit) != 0; }

private:
    struct Wait {
        std::int64_t since;
        bool dropped = false;
    };

    EventLoop& loop_;
    std::function<void()> settled_;
    std::unique_ptr<Timer> timer_;
    std::map<int, Wait> waits_;

    void tick();
    void arm();
};

} // namespace brv
