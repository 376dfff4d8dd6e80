// A postponed wait ends exactly where a restarted timer's would, and the
// timer's own period is what it was, whether the postponement was a time
// stamp or a real restart.

#include "device/postponable_timer.h"
#include "device/virtual_event_loop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace brv {
namespace {

struct Step {
    std::int64_t at;
    enum { Restart, Postpone, Disable, Enable } what;
    int ms = 0;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::int64_t> ticks; // up to 3000 ms
};

const Case kCases[] = {
    {"postponed to the same wait, many times",
     {{0, Step::Restart, 500}, {100, Step::Postpone, 500}, {300, Step::Postpone, 500}, {450, Step::Postpone, 500}},
     {950, 1450, 1950, 2450, 2950}},
    {"postponed to another wait",
     {{0, Step::Restart, 2000}, {100, Step::Postpone, 500}},
     {600, 1100, 1600, 2100, 2600}},
    {"postponed after its first tick", {{0, Step::Restart, 1000}, {1500, Step::Postpone, 1000}}, {1000, 2500}},
    {"postponed while disabled",
     {{0, Step::Disable}, {200, Step::Postpone, 700}, {400, Step::Enable}},
     {1100, 1800, 2500}},
    {"disabled during the rest of a postponed wait",
     {{0, Step::Restart, 500}, {400, Step::Postpone, 500}, {700, Step::Disable}, {1000, Step::Enable}},
     {1500, 2000, 2500, 3000}},
};

TEST(PostponableTimer, TicksWhereARestartedTimerWould) {
    for (const Case& c : kCases) {
        VirtualEventLoop loop;
        std::vector<std::int64_t> ticks;
        PostponableTimer timer(loop, [&] { ticks.push_back(loop.now()); });
        timer.restart(1);
        timer.setEnabled(true);
        for (const Step& s : c.steps) {
            loop.advance(s.at - loop.now());
            switch (s.what) {
            case Step::Restart: timer.restart(s.ms); break;
            case Step::Postpone: timer.postpone(s.ms); break;
            case Step::Disable: timer.setEnabled(false); break;
            case Step::Enable: timer.setEnabled(true); break;
            }
        }
        loop.advance(3000 - loop.now());
        EXPECT_EQ(ticks, c.ticks) << c.name;
    }
}

} // namespace
} // namespace brv
