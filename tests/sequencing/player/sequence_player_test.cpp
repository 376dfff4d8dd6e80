/*
 * Plays short sequences on two emulated units under virtual time and compares logged events, unit
 * registers and player state with what the records ask for. The player counts in ticks of 100 ms:
 * ahead of a record it puts the record's input on the unit's preview, and when the record is due
 * it takes, skips, releases or holds the clock back. The fixture's callbacks log these steps, and
 * take() hands the log over and empties it. Timed work runs as loop.advance() moves the time, so
 * the expected times are exact.
 */
#include "sequencing/player/sequence_player.h"

#include "device/virtual_event_loop.h"
#include "model/effect_kinds.h"
#include "model/sequence.h"
#include "sequencing/player/playlist.h"
#include "sim/unit_bench.h"
#include "tests/support/sequence_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brv {
namespace {

constexpr int kUnits = 2;
using test::Rec;
using test::makeSequence;

sim::UnitOptions fastUnit() {
    sim::UnitOptions options;
    options.pace = 0; // the 400 ms preview settle stays
    return options;
}

// Two emulated units on links under virtual time, a playlist and the player
// listening to the links. Events are recorded as "time what unit#record",
// the time in ms from the moment Play was pressed.
class PlayerTest : public ::testing::Test {
protected:
    PlayerTest() {
        loop.advance(3000); // both links identified and dumped
        player.attachLinks();
        auto record = [this](const char* what) {
            return [this, what](int unit, int n) {
                log(std::string(what) + " " + std::to_string(unit) + "#" + std::to_string(n));
            };
        };
        player.OnTake = record("take");
        player.OnRelease = record("release");
        player.OnSkip = [this](int unit, int n, TSequencePlayer::Skip why) {
            log("skip " + std::to_string(unit) + "#" + std::to_string(n) + " " +
                std::string(TSequencePlayer::skipText(why)));
        };
        // A report equal to the last one is dropped, so a hold of several ticks is logged once,
        // with the time it began. take() leaves lastHold alone, so the same record held again
        // later would not be logged.
        player.OnHoldBack = [this](int unit, int n) {
            const std::string what = "hold " + std::to_string(unit) + "#" + std::to_string(n);
            if (lastHold != what) log(what);
            lastHold = what;
        };
        player.OnEnd = [this] { log("end"); };
        player.OnRefused = [this](std::string_view text) { log(std::string(text)); };
    }

    // Loads the sequence, lets the units be prepared for `prepareMs`, then
    // presses Play.
    void play(int seconds, const std::vector<Rec>& records, int prepareMs = 1000) {
        // The sequence becomes the last playlist entry, so count() is its 1-based number. A failed
        // assertion below leaves this helper, not the calling test.
        playlist.append(makeSequence(seconds, records));
        player.loadEntry(playlist.count());
        loop.advance(prepareMs);
        playAt = loop.now();
        ASSERT_TRUE(player.pressPlay());
    }

    void log(const std::string& what) { events.push_back(std::to_string(loop.now() - playAt) + " " + what); }

    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }

    sim::EmulatedUnit& unit(int n) { return bench.unit(n); }

    VirtualEventLoop loop;
    sim::UnitBench bench{loop, kUnits, fastUnit()};
    TPlaylist playlist;
    // Declared last of the four, so that it is destroyed first, while the loop, bench and playlist
    // it refers to still exist.
    TSequencePlayer player{loop, playlist,
                           TPlayerUnits{kUnits, [this](int u) { return &bench.link(u); },
                                        [this](int u) { return bench.link(u).Ready(); }}};
    std::vector<std::string> events;
    std::string lastHold;
    std::int64_t playAt = 0;
};

// The effect is started by hand on the link, not by the player. The fade lasts 50 ticks, 5 s, so
// it is still running when Play is pressed, and the refusal logs one line. A held picture reports
// effectOn() as well, yet Play is accepted over it.
TEST_F(PlayerTest, PlayIsRefusedWhileAUnitRunsAnEffectButNotWhileItHoldsAPicture) {
    struct Case {
        tEffType running;
        bool refused;
    };
    for (const Case& c : {Case{tEffType::FADDING, true}, Case{tEffType::HOLDING_PIP, false}}) {
        SCOPED_TRACE(deviceEffectNumber(c.running));
        Tlvx7340r& l = bench.link(1);
        l.setEffect(static_cast<std::uint32_t>(deviceEffectNumber(c.running)));
        l.setEffectDuration(50);
        l.setPrevChannel(5);
        loop.advance(500);
        l.setTakeCtrl(true);
        loop.advance(100);
        ASSERT_TRUE(l.effectOn());
        playlist.append(makeSequence(2, {}));
        player.loadEntry(playlist.count());
        EXPECT_EQ(player.pressPlay(), !c.refused);
        EXPECT_EQ(player.playing(), !c.refused);
        EXPECT_EQ(take().size(), c.refused ? 1u : 0u);
        player.unloadPlayer();
        l.setTakeCtrl(false);
        // Longer than the 5 s fade, so the next case finds it finished.
        loop.advance(6000);
    }
}

// The clock stands still during the hold, so the record loses nothing: 20 ticks are sent as 20.
// The 3-tick record is raised to 5, the half-second minimum.
TEST_F(PlayerTest, AUnitNotReadyAtItsStartHoldsTheClockAndThenRunsWhatIsLeftOfItsRecord) {
    struct Case {
        int dur;
        std::uint32_t sent; // at least half a second
    };
    for (const Case& c : {Case{20, 20}, Case{3, 5}}) {
        SCOPED_TRACE(c.dur);
        // play() appends one sequence per case, so this gives 1, then 2. With kUnits at 2 there is
        // no unit for a third case.
        const int u = playlist.count() + 1; // a fresh unit for each case
        const std::string n = std::to_string(u) + "#1";
        // Play at once: the preview needs 400 ms to settle, the record is due at 200.
        play(10, {{u, tEffType::FADDING, 3, 2, c.dur}}, 0);
        loop.advance(450);
        EXPECT_EQ(take(), (std::vector<std::string>{"200 hold " + n, "400 take " + n}));
        EXPECT_EQ(player.playTime(), 3); // ticks 2 and 3 held: two ticks behind
        EXPECT_EQ(unit(u).value(Reg::EFFDUR), c.sent);
        player.unloadPlayer();
        loop.advance(2500);
    }
}

// The first fade runs from 0 to 500 ms, and the next preview then settles until 900. Record 2 is
// due at tick 8, so it is held for one tick and taken at 900.
TEST_F(PlayerTest, AUnitArmedThatReportsItCannotTakeYetIsWaitedFor) {
    // After the first take main and preview agree, so the second record is
    // armed at once; this unit still settles the new preview for 400 ms.
    play(3, {{1, tEffType::FADDING, 3, 0, 5}, {1, tEffType::FADDING, 4, 8, 5}});
    loop.advance(1000);
    EXPECT_EQ(take(), (std::vector<std::string>{"0 take 1#1", "800 hold 1#2", "900 take 1#2"}));
    loop.advance(1000);
    EXPECT_EQ(unit(1).value(Reg::ICHM), 4u);
}

// Input 1 is on main from the start. The second record still goes out at 1000, its own tick 10,
// which shows that the skip cost no time.
TEST_F(PlayerTest, ARecordWhoseInputIsOnMainIsSkippedWithoutHoldingTheClock) {
    play(3, {{1, tEffType::FADDING, 1, 0, 5}, {1, tEffType::FADDING, 3, 10, 5}}, 0);
    loop.advance(1050);
    EXPECT_EQ(take(), (std::vector<std::string>{"0 skip 1#1 its input is already on main", "1000 take 1#2"}));
}

// Unit 1 holds from 0, is released at tick 20 and can then fade at tick 40. Unit 2's stop at tick
// 10 finds nothing held, so it logs neither a release nor a skip.
TEST_F(PlayerTest, StopHoldingReleasesAHoldAtItsTickAndDoesNothingOnAUnitThatHoldsNothing) {
    play(6, {{1, tEffType::HOLDING_PIP, 3, 0, 5},
             {1, tEffType::STOP_HOLDING, 0, 20, 5},
             {1, tEffType::FADDING, 4, 40, 5},
             {2, tEffType::STOP_HOLDING, 0, 10, 5}});
    loop.advance(4600);
    EXPECT_EQ(take(), (std::vector<std::string>{"0 take 1#1", "2000 release 1#2", "4000 take 1#3"}));
    EXPECT_EQ(unit(1).value(Reg::ICHM), 4u);
    EXPECT_FALSE(unit(2).takeRunning());
    EXPECT_EQ(unit(2).value(Reg::TAKE), 0u);
}

// The second press asks for a stop at 50 ms, but the 30-tick fade is under way until 3000. The
// clock runs on meanwhile: playing() is true at 2950 and false at 3150, with the time at tick 30.
TEST_F(PlayerTest, StopCompletesOnlyWhenNoUnitIsTaking) {
    play(10, {{1, tEffType::FADDING, 3, 0, 30}});
    loop.advance(50);
    ASSERT_TRUE(player.pressPlay());
    EXPECT_TRUE(player.stopRequested());
    loop.advance(2900);
    EXPECT_TRUE(player.playing());
    loop.advance(200); // the fade ends at 3000
    EXPECT_FALSE(player.playing());
    EXPECT_FALSE(player.stopRequested());
    EXPECT_EQ(player.playTime(), 30);
}

TEST_F(PlayerTest, ATakeTheUnitNeverAnswersDoesNotKeepItTakingForGood) {
    play(3, {{1, tEffType::FADDING, 3, 5, 5}});
    sim::Faults deaf;
    deaf.silent = true;
    // The unit falls silent after play() has prepared it, so the take at 500 still goes out.
    // Without an answer the state must have left TakeSent by 1650, and the clock reaches the end
    // at 3000 with no hold logged.
    unit(1).setFaults(deaf);
    loop.advance(550);
    ASSERT_EQ(player.state(1), TSequencePlayer::TakeSent);
    EXPECT_TRUE(player.unitTaking());
    loop.advance(1100);
    EXPECT_NE(player.state(1), TSequencePlayer::TakeSent);
    EXPECT_FALSE(player.unitTaking());
    loop.advance(2000);
    EXPECT_EQ(take(), (std::vector<std::string>{"500 take 1#1", "3000 end"}));
}

TEST_F(PlayerTest, MovingTheTrackBarSendsEveryUnitLookingAgainFromThere) {
    playlist.append(makeSequence(10, {{1, tEffType::FADDING, 3, 0, 5}, {1, tEffType::FADDING, 4, 50, 5}}));
    player.loadEntry(1);
    loop.advance(1000);
    ASSERT_EQ(player.state(1), TSequencePlayer::Armed);
    ASSERT_EQ(player.nextEffect(1), 1);
    // The states are reset at once, and the new search runs with the loop. Seen from tick 40,
    // record 1 at tick 0 is past, so record 2 at 50 is next and its input 4 goes to preview. Unit
    // 2 has no records and ends up Done.
    player.moveTo(40);
    EXPECT_EQ(player.state(1), TSequencePlayer::Idle);
    EXPECT_EQ(player.state(2), TSequencePlayer::Idle);
    loop.advance(100);
    EXPECT_EQ(player.nextEffect(1), 2);
    EXPECT_EQ(unit(1).value(Reg::ICHP), 4u);
    EXPECT_EQ(player.state(2), TSequencePlayer::Done);
}

TEST_F(PlayerTest, TheEndLoadsAndPlaysAsAutoLoadAutoPlayAndRepeatSay) {
    struct Case {
        int loaded;
        bool autoLoad, autoPlay, repeat;
        int loadedAfter;
        bool playingAfter;
    };
    // Entry 3 is the last: with repeat the list wraps to 1, without it 3 stays loaded. With auto
    // load off, repeat plays entry 2 again.
    const Case cases[] = {
        {1, true, true, false, 2, true},   {1, true, false, false, 2, false}, {3, true, true, true, 1, true},
        {3, true, false, false, 3, false}, {2, false, false, true, 2, true},  {2, false, false, false, 2, false},
    };
    for (const char* name : {"A", "B", "C"}) playlist.append(makeSequence(1, {}, name));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loaded);
        player.setAutoLoad(c.autoLoad);
        player.setAutoPlay(c.autoPlay);
        player.setRepeat(c.repeat);
        player.loadEntry(c.loaded);
        ASSERT_TRUE(player.pressPlay());
        loop.advance(1050); // the end comes at 1000
        EXPECT_EQ(player.loadedEntry(), c.loadedAfter);
        EXPECT_EQ(player.playing(), c.playingAfter);
        // Loaded again from its start, whatever comes next.
        EXPECT_LE(player.playTime(), 1);
        player.unloadPlayer();
    }
}

// At 1500 sequence A is still playing, but unit 1 finished its one record at 500, so its preview
// is free for B's input 6. Without auto load the preview stays on 3, the input just taken.
TEST_F(PlayerTest, AUnitWithNothingLeftGetsTheFollowingSequencesFirstInputOnPreview) {
    struct Case {
        bool autoLoad;
        std::uint32_t preview;
    };
    playlist.append(makeSequence(3, {{1, tEffType::FADDING, 3, 0, 5}}, "A"));
    playlist.append(makeSequence(3, {{1, tEffType::HOR_WIPE_LR, 6, 10, 5}}, "B"));
    for (const Case& c : {Case{true, 6}, Case{false, 3}}) {
        SCOPED_TRACE(c.autoLoad);
        player.setAutoLoad(c.autoLoad);
        player.loadEntry(1);
        loop.advance(1000);
        ASSERT_TRUE(player.pressPlay());
        loop.advance(1500);
        EXPECT_EQ(player.state(1), TSequencePlayer::Done);
        EXPECT_EQ(unit(1).value(Reg::ICHM), 3u);
        EXPECT_EQ(unit(1).value(Reg::ICHP), c.preview);
        if (c.autoLoad) {
            EXPECT_EQ(unit(1).value(Reg::EFFECT),
                      static_cast<std::uint32_t>(deviceEffectNumber(tEffType::HOR_WIPE_LR)));
        }
        player.unloadPlayer();
        // Back to input 1 on main for the next case.
        bench.link(1).setPrevChannel(1);
        // The new preview needs 400 ms to settle before the take. With input 3 left on main, the
        // next case's record would be skipped.
        loop.advance(500);
        bench.link(1).setTakeCtrl(true);
        loop.advance(1500);
    }
}

} // namespace
} // namespace brv
