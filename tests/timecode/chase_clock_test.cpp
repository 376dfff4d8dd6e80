#include "timecode/chase_clock.h"

#include "device/virtual_event_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brv::tc {
namespace {

const char* name(ChaseClock::State s) {
    switch (s) {
    case ChaseClock::State::NoSignal: return "no signal";
    case ChaseClock::State::Running: return "running";
    case ChaseClock::State::Freewheeling: return "freewheeling";
    case ChaseClock::State::Stopped: return "stopped";
    }
    return "?";
}

// A chase clock under virtual time, fed one 25 fps frame every 40 ms as
// Art-Net and LTC deliver them; events as "time what", the time in ms.
class ChaseClockTest : public ::testing::Test {
protected:
    ChaseClockTest() {
        clock.OnState = [this](ChaseClock::State s) { log(name(s)); };
        clock.OnLocate = [this](std::int64_t from, std::int64_t to) {
            log("locate " + std::to_string(from / 1000) + " -> " + std::to_string(to / 1000));
        };
    }
    // `count` frames from position `fromMs`, one every 40 ms, the first now.
    void run(std::int64_t fromMs, int count) {
        for (int i = 0; i < count; ++i) {
            if (i > 0) loop.advance(40);
            clock.feed(TimecodeSample{(fromMs + 40 * i) * 1000, FrameRate::Fps25, false});
        }
    }
    void log(const std::string& what) { events.push_back(std::to_string(loop.now()) + " " + what); }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }

    VirtualEventLoop loop;
    ChaseClock clock{loop};
    std::vector<std::string> events;
};

TEST_F(ChaseClockTest, ThePositionRunsBetweenFrames) {
    EXPECT_FALSE(clock.positionUs());
    run(36000000, 10); // 10:00:00:00, last frame at 360 ms
    int since = 0;
    for (int ms : {0, 7, 20, 39}) {
        loop.advance(ms - since);
        since = ms;
        EXPECT_EQ(*clock.positionUs(), (36000000LL + 360 + ms) * 1000) << ms;
    }
    EXPECT_EQ(take(), (std::vector<std::string>{"0 running"}));
}

TEST_F(ChaseClockTest, AJumpOfMoreThanASecondIsALocate) {
    struct Case {
        std::int64_t jumpMs; // from where the next frame should be
        bool locates;
    };
    for (const Case& c : {Case{-20000, true}, Case{1100, true}, Case{-1100, true}, Case{900, false}, Case{-900, false},
                          Case{40, false}}) {
        SCOPED_TRACE(c.jumpMs);
        run(36000000, 5);
        take();
        loop.advance(40);
        const std::int64_t expected = 36000000 + 5 * 40;
        clock.feed(TimecodeSample{(expected + c.jumpMs) * 1000, FrameRate::Fps25, false});
        const std::string at = std::to_string(loop.now());
        EXPECT_EQ(take(), c.locates ? std::vector<std::string>{at + " locate " + std::to_string(expected) + " -> " +
                                                               std::to_string(expected + c.jumpMs)}
                                    : std::vector<std::string>{});
        EXPECT_EQ(*clock.positionUs(), (expected + c.jumpMs) * 1000);
    }
}

TEST_F(ChaseClockTest, TimecodeThatStopsFreewheelsThenStopsAndResumesWhenItComesBack) {
    struct Case {
        int freewheelFrames;
        std::vector<std::string> timeline; // after the last frame at 360 ms
    };
    const Case cases[] = {
        {10, {"440 freewheeling", "760 stopped"}},
        {25, {"440 freewheeling", "1360 stopped"}},
        {2, {"440 freewheeling", "440 stopped"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freewheelFrames);
        VirtualEventLoop l;
        ChaseClock chase(l, c.freewheelFrames);
        loop.advance(0);
        std::vector<std::string> seen;
        chase.OnState = [&](ChaseClock::State s) { seen.push_back(std::to_string(l.now()) + " " + name(s)); };
        for (int i = 0; i < 10; ++i) {
            if (i > 0) l.advance(40);
            chase.feed(TimecodeSample{(36000000LL + 40 * i) * 1000, FrameRate::Fps25, false});
        }
        seen.clear();
        l.advance(3000);
        EXPECT_EQ(seen, c.timeline);
        // Stopped where the freewheel ended.
        EXPECT_EQ(*chase.positionUs(), (36000000LL + 360 + 40 * c.freewheelFrames) * 1000);
        // The timecode comes back where it stopped: a resume, no locate.
        seen.clear();
        chase.feed(TimecodeSample{(36000000LL + 400) * 1000, FrameRate::Fps25, false});
        EXPECT_EQ(seen, (std::vector<std::string>{std::to_string(l.now()) + " running"}));
    }
}

TEST_F(ChaseClockTest, AFrameWhileFreewheelingRunsOnWithoutAStop) {
    run(36000000, 10);
    take();
    loop.advance(120); // two frames missing: freewheeling at 440
    run(36000000 + 480, 3);
    loop.advance(40);
    EXPECT_EQ(take(), (std::vector<std::string>{"440 freewheeling", "480 running"}));
    EXPECT_EQ(clock.state(), ChaseClock::State::Running);
}

TEST_F(ChaseClockTest, AParkedSampleStopsThereAndTheNextRunningFramesStartAgain) {
    run(36000000, 5);
    take();
    loop.advance(10);
    clock.feed(TimecodeSample{36025000LL * 1000, FrameRate::Fps25, true}); // the desk located and waits
    loop.advance(2000);
    EXPECT_EQ(*clock.positionUs(), 36025000LL * 1000);
    run(36025000, 2);
    EXPECT_EQ(take(), (std::vector<std::string>{"170 locate 36000170 -> 36025000", "170 stopped", "2170 running"}));
}

} // namespace
} // namespace brv::tc
