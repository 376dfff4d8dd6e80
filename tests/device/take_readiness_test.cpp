#include "device/take_readiness.h"

#include "device/virtual_event_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brv {
namespace {

// What a unit reports after a preview change, and when it may take again.
TEST(TakeReadiness, AUnitSettlesAfterItsDropAndRiseOrAfterAQuietHalfSecond) {
    struct Report {
        int at;
        bool available;
    };
    struct Case {
        const char* what;
        std::vector<Report> reports;
        int readyAt; // ms after the change; -1: still settling at 2000 ms
    } cases[] = {
        {"drop, then take-available 400 ms later", {{3, false}, {400, true}}, 400},
        {"no drop (the input was on main)", {}, TakeReadiness::kNoDropMs},
        {"a stale take-available before the drop says nothing", {{1, true}, {5, false}, {420, true}}, 420},
        {"a drop and no rise: the units' own report keeps it waiting", {{3, false}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualEventLoop loop;
        int settledAt = -1;
        TakeReadiness readiness(loop, [&] {
            if (!readiness.settling(2) && settledAt < 0) settledAt = static_cast<int>(loop.now());
        });
        readiness.previewChanged(2);
        EXPECT_TRUE(readiness.settling(2));
        int now = 0;
        for (const Report& r : c.reports) {
            loop.advance(r.at - now);
            now = r.at;
            readiness.takeAvailable(2, r.available);
        }
        loop.advance(2000 - now);
        EXPECT_EQ(settledAt, c.readyAt);
        EXPECT_EQ(readiness.settling(2), c.readyAt < 0);
    }
}

TEST(TakeReadiness, UnitsSettleEachOnItsOwn) {
    VirtualEventLoop loop;
    TakeReadiness readiness(loop, {});
    readiness.previewChanged(1);
    readiness.previewChanged(3);
    readiness.takeAvailable(1, false);
    loop.advance(TakeReadiness::kNoDropMs);
    EXPECT_TRUE(readiness.settling(1));
    EXPECT_FALSE(readiness.settling(3));
    readiness.forget(1);
    EXPECT_FALSE(readiness.settling(1));
}

} // namespace
} // namespace brv
