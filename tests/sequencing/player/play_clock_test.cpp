#include "sequencing/player/play_clock.h"

#include "device/virtual_event_loop.h"
#include "model/sequence.h"
#include "sequencing/player/playlist.h"
#include "sequencing/player/sequence_player.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace brv {
namespace {

// An event loop whose timers fire late: each time a timer is set, it comes
// due `lateness()` ms after the interval asked for.
class LateLoop final : public EventLoop {
public:
    explicit LateLoop(VirtualEventLoop& inner) : inner_(inner) {}

    std::unique_ptr<Timer> createTimer(std::function<void()> onTick) override {
        return std::make_unique<LateTimer>(*this, inner_.createTimer(std::move(onTick)));
    }
    void post(std::function<void()> fn) override { inner_.post(std::move(fn)); }
    std::int64_t nowMs() const override { return inner_.now(); }

    std::function<int()> lateness = [] { return 0; };

private:
    class LateTimer final : public Timer {
    public:
        LateTimer(LateLoop& loop, std::unique_ptr<Timer> inner) : loop_(loop), inner_(std::move(inner)) {}
        void setInterval(int ms) override {
            asked_ = ms;
            inner_->setInterval(ms + loop_.lateness());
        }
        int interval() const override { return asked_; }
        void setEnabled(bool on) override { inner_->setEnabled(on); }
        bool enabled() const override { return inner_->enabled(); }

    private:
        LateLoop& loop_;
        std::unique_ptr<Timer> inner_;
        int asked_ = 1;
    };
    VirtualEventLoop& inner_;
};

struct Fired {
    std::int64_t tick;
    std::int64_t at;
};

class PlayClockTest : public ::testing::Test {
protected:
    VirtualEventLoop virtualTime;
    LateLoop loop{virtualTime};
    std::vector<Fired> fired;
    TPlayClock clock{loop, [this] { fired.push_back({clock.tickIndex(), virtualTime.now()}); }};
};

TEST_F(PlayClockTest, RandomlyLateTimersNeitherDriftNorLoseNorDoubleATick) {
    std::mt19937 random(7);
    loop.lateness = [&random] { return std::uniform_int_distribution<int>(0, 30)(random); };
    clock.start(0);
    virtualTime.advance(60'000);
    ASSERT_EQ(fired.size(), 600u);
    for (std::size_t k = 0; k < fired.size(); ++k) {
        EXPECT_EQ(fired[k].tick, static_cast<std::int64_t>(k));
        const std::int64_t deadline = static_cast<std::int64_t>(k) * TPlayClock::kTickMs;
        EXPECT_GE(fired[k].at, deadline) << "tick " << k;
        EXPECT_LE(fired[k].at, deadline + 30) << "tick " << k;
    }
}

TEST_F(PlayClockTest, AStallIsCaughtUpAtOnceAndTheClockIsOnTimeAgain) {
    int firing = 0;
    loop.lateness = [&firing] { return ++firing == 4 ? 350 : 0; }; // tick 3 comes 350 ms late
    clock.start(0);
    virtualTime.advance(750);
    std::vector<std::int64_t> at;
    for (const Fired& f : fired) at.push_back(f.at);
    EXPECT_EQ(at, (std::vector<std::int64_t>{0, 100, 200, 650, 650, 650, 650, 700}));
    EXPECT_EQ(fired.back().tick, 7);
    EXPECT_EQ(clock.givenUpMs(), 0);
}

TEST_F(PlayClockTest, AStallBeyondTheCatchUpBoundIsAPauseNotABurst) {
    int firing = 0;
    loop.lateness = [&firing] { return ++firing == 2 ? 10'000 : 0; };
    clock.start(0);
    virtualTime.advance(10'300);
    std::vector<std::int64_t> at;
    for (const Fired& f : fired) at.push_back(f.at);
    EXPECT_EQ(at, (std::vector<std::int64_t>{0, 10'100, 10'200, 10'300}));
    EXPECT_EQ(clock.givenUpMs(), 10'000);
}

TEST_F(PlayClockTest, RestartingFromItsOwnTickCountsAfresh) {
    std::function<void()> onTick;
    TPlayClock restarting(loop, [&] { onTick(); });
    std::vector<std::int64_t> at;
    onTick = [&] {
        at.push_back(virtualTime.now());
        if (restarting.tickIndex() == 1) restarting.start(250);
    };
    restarting.start(0);
    virtualTime.advance(500);
    EXPECT_EQ(at, (std::vector<std::int64_t>{0, 100, 350, 450}));
    restarting.stop();
    virtualTime.advance(500);
    EXPECT_EQ(at.size(), 4u);
}

TEST(PlayerClock, ASixtySecondSequenceEndsAtSixtySecondsOnLateTimers) {
    VirtualEventLoop virtualTime;
    LateLoop loop(virtualTime);
    std::mt19937 random(11);
    loop.lateness = [&random] { return std::uniform_int_distribution<int>(0, 30)(random); };
    TPlaylist playlist;
    auto sixty = std::make_unique<TSequence>();
    sixty->setDur(60);
    playlist.append(std::move(sixty));
    TSequencePlayer player(loop, playlist, TPlayerUnits{});
    std::int64_t endedAt = -1;
    player.OnEnd = [&] { endedAt = virtualTime.now(); };
    player.loadEntry(1);
    virtualTime.advance(1000);
    ASSERT_TRUE(player.pressPlay());
    const std::int64_t start = virtualTime.now();
    virtualTime.advance(61'000);
    ASSERT_GE(endedAt, 0);
    EXPECT_GE(endedAt - start, 60'000);
    EXPECT_LE(endedAt - start, 60'000 + TPlayClock::kTickMs);
}

} // namespace
} // namespace brv
