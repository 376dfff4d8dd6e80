#include "sequencing/player/sequence_player.h"

#include "device/virtual_event_loop.h"
#include "model/effect_kinds.h"
#include "sequencing/player/playlist.h"
#include "sim/unit_bench.h"
#include "tests/support/sequence_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace brv {
namespace {

constexpr int kUnits = 4;
using test::Rec;
using test::makeSequence;

sim::UnitOptions fastUnit() {
    sim::UnitOptions options;
    options.pace = 0; // the 400 ms preview settle stays
    return options;
}

// A record every second on each of `units`, half-second fades, each to an
// input of its own (3, 4, 5, ...), so that none finds its input on main.
std::vector<Rec> everySecond(int seconds, std::initializer_list<int> units) {
    std::vector<Rec> out;
    for (int u : units)
        for (int s = 0; s < seconds; ++s) out.push_back({u, tEffType::FADDING, 3 + s, s * 10, 5});
    return out;
}

// Four emulated units under virtual time; the player's events are kept as
// "ms what unit#record", the time from the moment Play was pressed.
class PlayerFaultsTest : public ::testing::Test {
protected:
    PlayerFaultsTest() {
        loop.advance(3000); // every link identified and dumped
        player.attachLinks();
        player.OnTake = [this](int u, int n) { log("take " + at(u, n)); };
        player.OnSkip = [this](int u, int n, TSequencePlayer::Skip why) {
            log("skip " + at(u, n) + " " + std::string(TSequencePlayer::skipText(why)));
        };
        player.OnHoldBack = [this](int u, int n) {
            const std::string what = "hold " + at(u, n);
            if (lastHold != what) log(what);
            lastHold = what;
        };
        player.OnEndAssumed = [this](int u, int n) { log("assumed end " + at(u, n)); };
        player.OnLost = [this](int u) { log("lost " + std::to_string(u)); };
        player.OnBack = [this](int u) { log("back " + std::to_string(u)); };
        player.OnEnd = [this] { log("end"); };
    }

    static std::string at(int u, int n) { return std::to_string(u) + "#" + std::to_string(n); }

    void play(int seconds, const std::vector<Rec>& records, int prepareMs = 1000) {
        playlist.append(makeSequence(seconds, records));
        player.loadEntry(playlist.count());
        loop.advance(prepareMs);
        playAt = loop.now();
        ASSERT_TRUE(player.pressPlay());
    }

    void log(const std::string& what) { events.push_back(std::to_string(loop.now() - playAt) + " " + what); }

    std::vector<std::string> matching(const std::string& part) const {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.find(part) != std::string::npos) out.push_back(e);
        return out;
    }

    // The link's reports of r no longer reach the player while `lose`
    // says so: a reply line lost or garbled on its way.
    void loseReports(int u, Reg r, std::function<bool()> lose) {
        TLvxNotifyEvent heard = bench.link(u).changeEvent(r);
        bench.link(u).changeEvent(r) = [heard, lose](Tlvx7340r* sender, int unit) {
            if (!lose()) heard(sender, unit);
        };
    }

    VirtualEventLoop loop;
    sim::UnitBench bench{loop, kUnits, fastUnit()};
    TPlaylist playlist;
    TSequencePlayer player{loop, playlist,
                           TPlayerUnits{kUnits, [this](int u) { return &bench.link(u); },
                                        [this](int u) { return bench.link(u).Connected(); }}};
    std::vector<std::string> events;
    std::string lastHold;
    std::int64_t playAt = 0;
};

TEST_F(PlayerFaultsTest, AUnitThatLosesItsLineIsSkippedWhileTheOthersPlayOnTimeAndRejoinsWhenBack) {
    constexpr int kSeconds = 16;
    play(kSeconds, everySecond(kSeconds, {1, 2, 3, 4}));
    loop.advance(2500);
    bench.hangUp(3);
    loop.advance(3000);
    bench.comeBack(3);
    loop.advance((kSeconds - 5) * 1000 + 500);

    // The others: every take on its tick, as if nothing happened.
    for (int u : {1, 2, 4}) {
        SCOPED_TRACE(u);
        std::vector<std::string> expected;
        for (int s = 0; s < kSeconds; ++s)
            expected.push_back(std::to_string(s * 1000) + " take " + at(u, (u - 1) * kSeconds + s + 1));
        EXPECT_EQ(matching("take " + std::to_string(u) + "#"), expected);
    }
    EXPECT_EQ(matching("hold"), std::vector<std::string>{});
    EXPECT_EQ(matching("end"), std::vector<std::string>{std::to_string(kSeconds * 1000) + " end"});

    // Unit 3: lost, skipped with the reason, back, then at least a second
    // later on its records again.
    const auto lost = matching("lost 3");
    const auto back = matching("back 3");
    ASSERT_EQ(lost.size(), 1u);
    ASSERT_EQ(back.size(), 1u);
    const int lostMs = std::stoi(lost[0]);
    const int backMs = std::stoi(back[0]);
    EXPECT_LE(lostMs, 2600);
    EXPECT_LT(backMs, (kSeconds - 3) * 1000) << "the link should be back well before the end";
    for (int s = 0; s < kSeconds; ++s) {
        SCOPED_TRACE(s);
        const std::string n = at(3, 2 * kSeconds + s + 1);
        const std::string ms = std::to_string(s * 1000);
        if (s * 1000 < lostMs) EXPECT_EQ(matching(" " + n).front(), ms + " take " + n);
        else if (s * 1000 < backMs + 1000)
            EXPECT_EQ(matching(" " + n), std::vector<std::string>{ms + " skip " + n + " the unit lost its line"});
        else EXPECT_EQ(matching(" " + n), std::vector<std::string>{ms + " take " + n});
    }
    EXPECT_FALSE(player.lost(3));
}

TEST_F(PlayerFaultsTest, NoStateWaitsForEver) {
    // A report that never reaches the player: the unit is given up at its
    // bound, told, and the show goes on.
    struct Case {
        const char* name;
        Reg lostReport;
        std::vector<Rec> records;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Unit 2's preview change (at the load) is never confirmed: it holds
        // the clock for 2 s from its start tick, then its record is skipped;
        // unit 1's record comes 2 s late.
        {"never take-available",
         Reg::TAKEEVA,
         {{1, tEffType::FADDING, 3, 10, 5}, {2, tEffType::FADDING, 3, 5, 5}},
         {"500 hold 2#2", "2500 skip 2#2 the unit did not become ready within 2 s", "3000 take 1#1", "8000 end"}},
        // The end of unit 2's half-second fade is never heard: taken as ended
        // 2 s after it should have come, so the show ends.
        {"never ends",
         Reg::EFFON,
         {{1, tEffType::FADDING, 4, 10, 5}, {2, tEffType::FADDING, 3, 0, 5}},
         {"0 take 2#2", "1000 take 1#1", "2500 assumed end 2#2", "6000 end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        lastHold.clear();
        // For a take, the report is lost from the take on; for a preview
        // change, from the load on.
        bool lose = c.lostReport == Reg::TAKEEVA;
        loseReports(2, c.lostReport, [&lose] { return lose; });
        play(6, c.records, c.lostReport == Reg::TAKEEVA ? 0 : 1000);
        loop.advance(50);
        lose = true;
        loop.advance(8500);
        // What follows the end is the reload.
        const auto end =
            std::find_if(events.begin(), events.end(), [](const std::string& e) { return e.ends_with(" end"); });
        EXPECT_EQ(std::vector<std::string>(events.begin(), end == events.end() ? end : end + 1), c.expected);
        player.unloadPlayer();
        bench.link(2).changeEvent(c.lostReport) = nullptr;
        player.attachLinks();
        loop.advance(3000);
    }
}

TEST_F(PlayerFaultsTest, ALostReportCostsAQuestionNotTheShow) {
    // The player asks again for a report that did not come, and the record
    // runs within a few ticks, with no skip (the bound would give it up).
    struct Case {
        const char* name;
        Reg lostReport;
        std::function<bool(const Tlvx7340r&)> lost; // which reports are lost
        std::vector<Rec> records;
        int prepareMs;
        std::string expectedTake;
    };
    int losses = 0;
    const Case cases[] = {
        // The preview change at Play: its tkev0 is lost, and so is the answer
        // to the question at 300 ms (still settling); the tkev1 at 400 then
        // counts as the answer: armed, taken at once.
        {"take-available",
         Reg::TAKEEVA,
         [&losses](const Tlvx7340r&) { return losses++ < 2; },
         {{1, tEffType::FADDING, 3, 2, 5}},
         0,
         "400 take 1#1"},
        // The end of the first fade is lost: asked 500 ms after its end, the
        // unit is prepared in time for its next record.
        {"effect end",
         Reg::EFFON,
         [&losses](const Tlvx7340r& l) { return !l.effectOn() && losses++ < 1; },
         {{1, tEffType::FADDING, 3, 0, 5}, {1, tEffType::FADDING, 4, 20, 5}},
         1000,
         "2000 take 1#2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        losses = 0;
        Tlvx7340r& l = bench.link(1);
        loseReports(1, c.lostReport, [&c, &l] { return c.lost(l); });
        play(4, c.records, c.prepareMs);
        loop.advance(3000);
        EXPECT_EQ(matching("take 1#" + c.expectedTake.substr(c.expectedTake.size() - 1)),
                  std::vector<std::string>{c.expectedTake});
        EXPECT_EQ(matching("skip"), std::vector<std::string>{});
        player.unloadPlayer();
        l.changeEvent(c.lostReport) = nullptr;
        player.attachLinks();
        // Back to input 1 on main, 2 on preview.
        l.setPrevChannel(1);
        loop.advance(500);
        l.setTakeCtrl(true);
        loop.advance(1500);
        l.setPrevChannel(2);
        loop.advance(1000);
    }
}

TEST_F(PlayerFaultsTest, ALostReportOfAnInputNeverPutsTheWrongPictureOnAirNorSkipsARecord) {
    // Inputs 3, 4, 3 in turn on unit 1. The unit's report of one change is
    // lost on the line: the player must not believe its stale mirror.
    struct Case {
        const char* lostLine;
    };
    for (const Case& c : {Case{"ch4"}, Case{"CH4"}}) {
        SCOPED_TRACE(c.lostLine);
        events.clear();
        sim::Faults lossy;
        lossy.dropLine = c.lostLine;
        bench.unit(1).setFaults(lossy);
        play(7, {{1, tEffType::FADDING, 3, 0, 5}, {1, tEffType::FADDING, 4, 20, 5}, {1, tEffType::FADDING, 3, 40, 5}});
        loop.advance(2600); // the second fade has ended
        EXPECT_EQ(bench.unit(1).value(Reg::ICHM), 4u);
        loop.advance(2000);
        EXPECT_EQ(matching("take 1#"), (std::vector<std::string>{"0 take 1#1", "2000 take 1#2", "4000 take 1#3"}));
        EXPECT_EQ(matching("skip"), std::vector<std::string>{});
        EXPECT_EQ(bench.unit(1).value(Reg::ICHM), 3u) << "the last take brings input 3 on main";
        player.unloadPlayer();
        bench.unit(1).setFaults({});
        // Back to input 1 on main, 2 on preview.
        bench.link(1).setPrevChannel(1);
        loop.advance(500);
        bench.link(1).setTakeCtrl(true);
        loop.advance(1500);
        bench.link(1).setPrevChannel(2);
        loop.advance(1000);
    }
}

TEST_F(PlayerFaultsTest, AnAnswerThatNeverComesNeitherHoldsTheShowNorCostsARecord) {
    // Unit 1's report after a take is lost, and so are the answers to the
    // questions asked for it, until the player gives up. The record that
    // ran is done with, and the next one still runs on its tick.
    struct Case {
        const char* name;
        const char* lostLine;
        int times;
        std::vector<Rec> records;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // The new main input 4 is never told: the mirror still shows 3, the
        // input of the third record, which must not be taken as on main.
        {"main input",
         "CH4",
         20,
         {{1, tEffType::FADDING, 3, 0, 5}, {1, tEffType::FADDING, 4, 20, 5}, {1, tEffType::FADDING, 3, 60, 5}},
         {"0 take 1#1", "2000 take 1#2", "6000 take 1#3"}},
        // The end of the first fade is never heard, nor the answers until it
        // is taken as ended; the unit still shows the effect on, and is
        // asked again until it says it is over.
        {"effect end",
         "EON0",
         6,
         {{1, tEffType::FADDING, 3, 0, 5}, {1, tEffType::FADDING, 4, 50, 5}},
         {"0 take 1#1", "2500 assumed end 1#1", "5000 take 1#2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        sim::Faults lossy;
        lossy.dropLine = c.lostLine;
        lossy.dropLineTimes = c.times;
        bench.unit(1).setFaults(lossy);
        play(8, c.records);
        loop.advance(7500);
        std::vector<std::string> seen = matching("take 1#");
        for (const std::string& e : matching("assumed")) seen.insert(seen.begin() + 1, e);
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(matching("skip"), std::vector<std::string>{});
        EXPECT_EQ(matching("hold"), std::vector<std::string>{});
        player.unloadPlayer();
        bench.unit(1).setFaults({});
        // Back to input 1 on main, 2 on preview.
        bench.link(1).setPrevChannel(1);
        loop.advance(500);
        bench.link(1).setTakeCtrl(true);
        loop.advance(1500);
        bench.link(1).setPrevChannel(2);
        loop.advance(1000);
    }
}

TEST_F(PlayerFaultsTest, RecordsOutOfRangeAreListedAtTheLoadAndNeverSent) {
    std::vector<std::string> sent;
    for (int u : {1, 2}) bench.link(u).OnSentString = [&sent](Tlvx7340r* l, int) { sent.push_back(l->sentString()); };
    int told = 0;
    player.OnUnplayable = [&told] { ++told; };
    play(3, {{1, tEffType::FADDING, 30, 0, 5},
             {2, tEffType::FADDING, 3, 0, -4},
             {17, tEffType::FADDING, 3, 0, 5},
             {1, tEffType::FADDING, 4, 10, 5}});
    loop.advance(2000);
    EXPECT_EQ(told, 1);
    std::vector<int> positions;
    for (const TUnplayableRecord& r : player.refusedRecords()) positions.push_back(r.position);
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(events.front(), "1000 take 1#4");
    for (const std::string& s : sent) {
        EXPECT_EQ(s.find("30c"), std::string::npos) << s;
        EXPECT_EQ(s.find("4294967292"), std::string::npos) << s;
    }
    // Loaded again (the end without Repeat): not told a second time.
    loop.advance(2000);
    EXPECT_EQ(told, 1);
}

TEST_F(PlayerFaultsTest, AfterStopNoNewTakeGoesOutAndThePlayStopsWhenTheTakeInFlightEnds) {
    play(10, {{1, tEffType::FADDING, 3, 0, 25}, {2, tEffType::FADDING, 3, 10, 5}});
    loop.advance(500);
    ASSERT_TRUE(player.pressPlay()); // Stop
    EXPECT_GE(player.takingLeftMs(), 1900);
    EXPECT_LE(player.takingLeftMs(), 2000);
    loop.advance(1900);
    EXPECT_TRUE(player.playing());
    loop.advance(300);
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(matching("take"), std::vector<std::string>{"0 take 1#1"});
}

} // namespace
} // namespace brv
