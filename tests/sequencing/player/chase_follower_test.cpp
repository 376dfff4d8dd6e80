#include "sequencing/player/chase_follower.h"

#include "device/virtual_event_loop.h"
#include "model/effect_kinds.h"
#include "sequencing/player/playlist.h"
#include "sim/unit_bench.h"
#include "tests/support/sequence_builder.h"
#include "timecode/chase_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace brv {
namespace {

constexpr int kUnits = 2;
using test::Rec;
using test::makeSequence;
using tc::FrameRate;
using tc::Timecode;

constexpr std::int64_t kFrameUs = 40000; // 25 fps

std::int64_t at(const Timecode& t) { return tc::toMicroseconds(t, FrameRate::Fps25); }

sim::UnitOptions fastUnit() {
    sim::UnitOptions options;
    options.pace = 0; // the 400 ms preview settle stays
    return options;
}

// A desk sending 25 fps timecode: one frame every 40 ms from where it was
// told to run, as Art-Net or decoded LTC arrive.
class Desk {
public:
    Desk(EventLoop& loop, tc::ChaseClock& chase)
        : loop_(loop), chase_(chase), timer_(loop.createTimer([this] { send(); })) {
        timer_->setInterval(40);
    }
    void runFrom(const Timecode& t) { runFromUs(at(t)); }
    void runFromUs(std::int64_t us) {
        originUs_ = us;
        originMs_ = loop_.nowMs();
        running_ = true;
        send();
        timer_->setEnabled(true);
    }
    void stop() {
        stoppedAtUs_ = nowUs();
        running_ = false;
        timer_->setEnabled(false);
    }
    // Each frame read this far off the truth, in turn (a network or an
    // audio period delivers frames unevenly).
    void setJitterUs(std::vector<std::int64_t> jitter) { jitter_ = std::move(jitter); }
    // Where the desk's timecode is now (the truth the takes are held to).
    std::int64_t nowUs() const { return running_ ? originUs_ + (loop_.nowMs() - originMs_) * 1000 : stoppedAtUs_; }

private:
    void send() {
        const std::int64_t off = jitter_.empty() ? 0 : jitter_[sent_++ % jitter_.size()];
        chase_.feed(tc::TimecodeSample{nowUs() + off, FrameRate::Fps25, false});
    }
    EventLoop& loop_;
    tc::ChaseClock& chase_;
    std::unique_ptr<Timer> timer_;
    bool running_ = false;
    std::int64_t originUs_ = 0;
    std::int64_t originMs_ = 0;
    std::int64_t stoppedAtUs_ = 0;
    std::vector<std::int64_t> jitter_;
    std::size_t sent_ = 0;
};

// Two emulated units under virtual time, the player, a chase clock and the
// follower; a desk sends the timecode. Takes and what the follower reports
// are recorded with the desk's timecode at that moment.
class ChaseTest : public ::testing::Test {
protected:
    ChaseTest() {
        loop.advance(3000); // both links identified and dumped
        player.attachLinks();
        player.OnTake = [this](int unit, int n) {
            takes.push_back({unit, n, desk.nowUs()});
            log("take " + std::to_string(unit) + "#" + std::to_string(n));
        };
        player.OnMissed = [this](int unit, int n, std::string_view reason) {
            log("missed " + std::to_string(unit) + "#" + std::to_string(n) + " " + std::string(reason));
        };
        player.OnSkip = [this](int unit, int n, TSequencePlayer::Skip why) {
            skips.push_back(std::to_string(unit) + "#" + std::to_string(n) + " " +
                            std::string(TSequencePlayer::skipText(why)));
        };
        player.OnHoldBack = [this](int unit, int n) { log("hold " + std::to_string(unit) + "#" + std::to_string(n)); };
        follower.OnEvent = [this](TChaseFollower::Event e, std::int64_t) {
            const char* names[] = {"locate", "freewheel", "pause", "resume"};
            log(names[static_cast<int>(e)]);
        };
        follower.setStartUs(at(Timecode{10, 0, 5, 0}));
    }

    void load(int seconds, const std::vector<Rec>& records) {
        playlist.append(makeSequence(seconds, records));
        player.loadEntry(playlist.count());
        follower.setEnabled(true);
    }

    // The desk's timecode, as HH:MM:SS:FF, and the event.
    void log(const std::string& what) {
        events.push_back(tc::formatTimecode(tc::fromMicroseconds(desk.nowUs(), FrameRate::Fps25), FrameRate::Fps25) +
                         " " + what);
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }

    struct Take {
        int unit;
        int record;
        std::int64_t timecodeUs;
    };

    VirtualEventLoop loop;
    sim::UnitBench bench{loop, kUnits, fastUnit()};
    TPlaylist playlist;
    TSequencePlayer player{loop, playlist,
                           TPlayerUnits{kUnits, [this](int u) { return &bench.link(u); },
                                        [this](int u) { return bench.link(u).Ready(); }}};
    tc::ChaseClock chase{loop};
    TChaseFollower follower{loop, player, chase};
    Desk desk{loop, chase};
    std::vector<Take> takes;
    std::vector<std::string> events;
    std::vector<std::string> skips;
};

// Records of a 60 s show on both units, the inputs changing at each take,
// starts off the 100 ms grid of the timecode's frames.
const std::vector<Rec> kShow = {
    {1, tEffType::FADDING, 3, 0, 10},   {2, tEffType::FADDING, 4, 15, 10},  {1, tEffType::FADDING, 5, 103, 10},
    {2, tEffType::FADDING, 6, 207, 10}, {1, tEffType::FADDING, 3, 301, 10}, {2, tEffType::FADDING, 4, 399, 10},
    {1, tEffType::FADDING, 5, 455, 10}, {2, tEffType::FADDING, 6, 512, 10}, {1, tEffType::FADDING, 3, 598, 2},
};

TEST_F(ChaseTest, EveryTakeIsAtItsTimecodePositionWithinOneFrame) {
    load(60, kShow);
    desk.runFrom(Timecode{10, 0, 0, 0});
    loop.advance(4000);
    EXPECT_FALSE(player.playing()); // before the start: only prepared
    loop.advance(62000);
    ASSERT_EQ(takes.size(), kShow.size());
    const std::int64_t start = at(Timecode{10, 0, 5, 0});
    for (std::size_t i = 0; i < takes.size(); ++i) {
        const Rec& r = kShow[static_cast<std::size_t>(takes[i].record - 1)];
        SCOPED_TRACE(r.start);
        EXPECT_EQ(takes[i].unit, r.unit);
        EXPECT_LE(std::llabs(takes[i].timecodeUs - (start + r.start * 100000LL)), kFrameUs);
    }
    EXPECT_EQ(take().front(), "10:00:05:00 resume");
}

TEST_F(ChaseTest, FramesArrivingUnevenlyNeitherRelocateNorTellATakenRecordSkipped) {
    // Frames read a few milliseconds early and late in turn: the timecode
    // steps back a little across ticks the player has run already.
    desk.setJitterUs({3000, -3000, 5000, -5000});
    load(60, kShow);
    desk.runFrom(Timecode{10, 0, 4, 0});
    loop.advance(60900); // to just before the end
    EXPECT_EQ(skips, std::vector<std::string>{});
    std::vector<int> ran;
    for (const Take& t : takes) ran.push_back(t.record);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    const std::int64_t start = at(Timecode{10, 0, 5, 0});
    for (const Take& t : takes) {
        const Rec& r = kShow[static_cast<std::size_t>(t.record - 1)];
        EXPECT_LE(std::llabs(t.timecodeUs - (start + r.start * 100000LL)), kFrameUs) << t.record;
    }
}

TEST_F(ChaseTest, ADeskLocatingBackRelocatesAndTheTakesAfterItRun) {
    load(60, kShow);
    desk.runFrom(Timecode{10, 0, 30, 0}); // 25 s into the show
    loop.advance(20000);                  // to 45 s: records 5, 6, 7 run
    take();
    takes.clear();
    desk.runFrom(Timecode{10, 0, 25, 0}); // back 20 s, to 20 s into the show
    loop.advance(4000);
    const auto seen = take();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "10:00:25:00 locate");
    // Every unit looked again from 20 s: the records from there run again,
    // but for record 5, whose input its first run left on main.
    loop.advance(30000);
    std::vector<int> ran;
    for (const Take& t : takes) ran.push_back(t.record);
    EXPECT_EQ(ran, (std::vector<int>{4, 6, 7, 8}));
    const std::int64_t start = at(Timecode{10, 0, 5, 0});
    for (const Take& t : takes) {
        const Rec& r = kShow[static_cast<std::size_t>(t.record - 1)];
        EXPECT_LE(std::llabs(t.timecodeUs - (start + r.start * 100000LL)), kFrameUs) << t.record;
    }
}

TEST_F(ChaseTest, TimecodeThatStopsFreewheelsThenPausesAndTheShowResumesWithIt) {
    load(60, kShow);
    desk.runFrom(Timecode{10, 0, 14, 0}); // 9 s into the show
    loop.advance(1000);
    desk.stop(); // the last frame at 10:00:15:00, 10 s into the show
    take();
    takes.clear();
    // Record 3 is due 300 ms later: the freewheel runs it on time.
    loop.advance(1000);
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].record, 3);
    EXPECT_EQ(take(), (std::vector<std::string>{"10:00:15:00 freewheel", "10:00:15:00 take 1#3", "10:00:15:00 pause"}));
    // Ten frames after the last one the show pauses there.
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(player.playTime(), 104);
    loop.advance(5000);
    EXPECT_EQ(player.playTime(), 104);
    EXPECT_EQ(takes.size(), 1u);
    // The desk starts again where it stopped; the next record runs on time.
    desk.runFrom(Timecode{10, 0, 15, 1});
    loop.advance(11000);
    EXPECT_EQ(take(), (std::vector<std::string>{"10:00:15:01 resume", "10:00:25:17 take 2#4"}));
    ASSERT_EQ(takes.size(), 2u);
    EXPECT_LE(std::llabs(takes[1].timecodeUs - at(Timecode{10, 0, 25, 17}) - 20000), kFrameUs);
}

TEST_F(ChaseTest, AUnitNotReadyAtItsStartIsMissedWithItsReasonAndHoldsNothing) {
    // Unit 1's record is due 200 ms after the desk starts inside the show,
    // unit 2's 400 ms after; a preview needs 400 ms to settle.
    load(10, {{1, tEffType::FADDING, 3, 22, 5}, {2, tEffType::FADDING, 4, 24, 5}, {1, tEffType::FADDING, 5, 40, 5}});
    desk.runFrom(Timecode{10, 0, 7, 0});
    loop.advance(3000);
    const auto seen = take();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"10:00:07:00 resume",
                                        "10:00:07:05 missed 1#1 not ready at its start: the preview was still settling",
                                        "10:00:07:10 take 2#2", "10:00:09:00 take 1#3"}));
    // The timecode was never held: the play time is the desk's.
    EXPECT_EQ(player.playTime() - 1, (desk.nowUs() - at(Timecode{10, 0, 5, 0})) / 100000);
}

TEST_F(ChaseTest, OwnClockPlayIsUntouchedWhenTheFollowerIsOff) {
    load(10, kShow);
    follower.setEnabled(false);
    desk.runFrom(Timecode{10, 0, 5, 0});
    loop.advance(3000);
    EXPECT_FALSE(player.playing());
    ASSERT_TRUE(player.pressPlay());
    loop.advance(2000);
    ASSERT_EQ(takes.size(), 2u);
}

} // namespace
} // namespace brv
