#include "device/unit_facade.h"

#include "device/virtual_event_loop.h"

#include "tests/support/fake_port.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brv {
namespace {

struct Unit {
    Unit(VirtualEventLoop& loop, std::vector<std::string>& log, int tag) {
        auto owned = std::make_unique<test::FakePort>();
        owned->wireLog = &log;
        owned->unit = tag;
        port = owned.get();
        link = std::make_unique<Tlvx7340r>(loop, std::move(owned));
        link->setTag(tag);
        link->setPortName("COM" + std::to_string(tag));
    }
    void reports(const std::string& lines) { port->receive(lines); }

    test::FakePort* port;
    std::unique_ptr<Tlvx7340r> link;
};

class FacadeTest : public ::testing::Test {
protected:
    FacadeTest() {
        for (std::size_t i = 0; i < kRegisterCount; ++i) {
            const Reg r = static_cast<Reg>(i);
            multi.changeEvent(r) = [this, r](Tlvx7340r* sender, int unit) {
                EXPECT_EQ(sender->Tag(), unit);
                events.push_back(std::string(registerInfo(r).name) + " unit " + std::to_string(unit) +
                                 (multi.AllSame() ? " same" : " mixed"));
            };
        }
    }

    void select(std::initializer_list<Unit*> selected) {
        for (Unit* u : selected) multi.AddUnit(u->link.get());
        wire.clear();
        events.clear();
    }

    VirtualEventLoop loop;
    std::vector<std::string> wire;
    Unit u3{loop, wire, 3};
    Unit u7{loop, wire, 7};
    Unit u9{loop, wire, 9};
    TMultiLvx7340r multi;
    std::vector<std::string> events;
};

TEST_F(FacadeTest, ReadsGiveTheFirstUnitAndTellWhetherAllAgree) {
    select({&u3, &u7});
    u3.reports("CH5\r\n");
    u7.reports("CH5\r\n");
    EXPECT_EQ(multi.mainChannel(), 5u);
    EXPECT_TRUE(multi.AllSame());
    u7.reports("CH6\r\n");
    EXPECT_EQ(events, (std::vector<std::string>{"ICHM unit 3 mixed", "ICHM unit 7 same", "ICHM unit 7 mixed"}));
    EXPECT_EQ(multi.mainChannel(), 5u);
    EXPECT_FALSE(multi.AllSame());
    EXPECT_EQ(multi.prevChannel(), 0u); // nobody reported it: all at 0
    EXPECT_TRUE(multi.AllSame());
}

TEST_F(FacadeTest, EventsPassTheReportingLinkOn) {
    select({&u3, &u7});
    Tlvx7340r* sender = nullptr;
    multi.OnBRGTMchange = [&](Tlvx7340r* s, int) { sender = s; };
    u7.reports("BRG9\r\n");
    EXPECT_EQ(sender, u7.link.get());
}

TEST_F(FacadeTest, WritesReachEverySelectedUnitInSelectionOrder) {
    select({&u3, &u7});
    multi.setPrevChannel(2);
    multi.setFreezeM(true);
    multi.setICHSEQ(5);
    multi.setSeqSelection(4);
    EXPECT_EQ(wire, (std::vector<std::string>{"3 2c", "7 2c", "3 1Z", "7 1Z", "3 5xC", "7 5xC", "3 4el", "7 4el"}));
    EXPECT_EQ(multi.prevChannel(), 0u); // a write changes no mirror
    wire.clear();
    select({&u9});
    multi.setPrevChannel(1);
    EXPECT_EQ(wire, (std::vector<std::string>{"3 1c", "7 1c", "9 1c"}));
}

TEST_F(FacadeTest, AMirrorOnlyWriteStoresInEveryLinkAndSendsNothing) {
    select({&u3, &u7});
    multi.setDeviceType(9);
    multi.setMainChannel(4);
    EXPECT_TRUE(wire.empty());
    EXPECT_EQ(u3.link->deviceType(), 9u);
    EXPECT_EQ(u7.link->deviceType(), 9u);
    EXPECT_EQ(u7.link->mainChannel(), 4u);
    EXPECT_EQ(multi.deviceType(), 9u);
    EXPECT_TRUE(multi.AllSame());
    EXPECT_TRUE(events.empty());
}

struct PerInputCase {
    const char* what;
    std::vector<std::pair<int, std::string>> reports; // unit, lines
    std::string lastEvent;
};

// The per-input registers are compared on the input that the reporting
// unit last reported in PCHAN.
TEST(FacadePerInput, ComparedOnTheReportingUnitsInput) {
    const std::vector<PerInputCase> cases = {
        {"both used on input 9", {{3, "PCH9\r\nPEN1\r\n"}, {7, "PCH9\r\nPEN1\r\n"}}, "PENA unit 7 same"},
        {"input 9 used on one unit only", {{7, "PCH9\r\nPEN0\r\n"}, {3, "PCH9\r\nPEN1\r\n"}}, "PENA unit 3 mixed"},
        {"unit 7 addresses input 2, unit 3 input 9",
         {{7, "PCH2\r\nPEN1\r\n"}, {3, "PCH9\r\nPEN1\r\n"}},
         "PENA unit 3 mixed"},
        {"input 9 agrees although the scalars differ",
         {{7, "PCH9\r\nPEN1\r\nPCH2\r\nPEN0\r\n"}, {3, "PCH9\r\nPEN1\r\n"}},
         "PENA unit 3 same"},
        {"all inputs from unit 7, then input 9 from unit 3",
         {{7, "PCH0\r\nPRGB4\r\n"}, {3, "PCH9\r\nPRGB4\r\n"}},
         "PRGBI unit 3 same"},
        {"an input beyond 21 compares the defaults",
         {{7, "PCH0\r\nPRGB4\r\n"}, {3, "PCH40\r\nPRGB1\r\n"}},
         "PRGBI unit 3 same"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualEventLoop loop;
        std::vector<std::string> wire;
        Unit u3(loop, wire, 3), u7(loop, wire, 7);
        TMultiLvx7340r multi;
        multi.AddUnit(u3.link.get());
        multi.AddUnit(u7.link.get());
        std::string last;
        multi.OnPENAchange = multi.OnPRGBIchange = [&](Tlvx7340r* s, int unit) {
            last = std::string(s->receivedString().starts_with("PEN") ? "PENA" : "PRGBI") + " unit " +
                   std::to_string(unit) + (multi.AllSame() ? " same" : " mixed");
        };
        for (const auto& [unit, lines] : c.reports) (unit == 3 ? u3 : u7).reports(lines);
        EXPECT_EQ(last, c.lastEvent);
    }
}

TEST_F(FacadeTest, APerInputReportFromAUnitNotFoundByItsNumberCountsAsSame) {
    select({&u3, &u7});
    u3.reports("PCH9\r\nPEN1\r\n");
    ASSERT_EQ(events.back(), "PENA unit 3 mixed");
    // The handler the facade gave a listed link, called for unit 9, which
    // is not listed.
    u3.link->OnPENAchange(u9.link.get(), 9);
    EXPECT_EQ(events.back(), "PENA unit 9 same");
}

TEST_F(FacadeTest, AnEmptyFacadeReadsItsDefaultsAndLeavesAllSameAlone) {
    for (bool before : {true, false}) {
        SCOPED_TRACE(before);
        select({&u3, &u7});
        u3.reports(before ? "CH0\r\n" : "CH5\r\n"); // unit 7 still reads 0
        ASSERT_EQ(multi.AllSame(), before);
        multi.RemoveAllUnits();
        EXPECT_EQ(multi.edglevel1(), 1u);
        EXPECT_EQ(multi.edglevel2(), 1u);
        EXPECT_EQ(multi.brightnessM(), 0u);
        EXPECT_EQ(multi.edgcoeff1(), 0u);
        EXPECT_FALSE(multi.queryall());
        EXPECT_FALSE(multi.TakeEvalable());
        EXPECT_EQ(multi.AllSame(), before);
        EXPECT_TRUE(wire.empty()); // removing them all sends nothing
        multi.setBrightnessM(3);
        multi.setMainChannel(3);
        EXPECT_TRUE(wire.empty());
        EXPECT_EQ(u7.link->mainChannel(), 0u);
    }
}

TEST_F(FacadeTest, QueryAllGoesToTheAddedUnitAndToTheRemainingOnesOnRemoval) {
    multi.AddUnit(u3.link.get());
    EXPECT_EQ(wire, (std::vector<std::string>{"3 #\r\n"}));
    multi.AddUnit(u7.link.get());
    multi.AddUnit(u9.link.get());
    EXPECT_EQ(wire, (std::vector<std::string>{"3 #\r\n", "7 #\r\n", "9 #\r\n"}));
    wire.clear();
    multi.RemoveUnit(u7.link.get());
    EXPECT_EQ(wire, (std::vector<std::string>{"3 #\r\n", "9 #\r\n"}));
    wire.clear();
    multi.RemoveUnit(u7.link.get()); // not listed any more: nothing happens
    multi.RemoveUnitAt(2);
    multi.RemoveUnitAt(-1);
    multi.RemoveAllUnits();
    EXPECT_TRUE(wire.empty());
    EXPECT_EQ(multi.UnitCount(), 0);
}

TEST_F(FacadeTest, ARemovedUnitNoLongerReachesTheFacade) {
    select({&u3, &u7});
    int recStrings = 0;
    u7.link->OnRecString = [&](Tlvx7340r*, int) { ++recStrings; };
    multi.RemoveUnit(u7.link.get());
    u7.reports("CH6\r\n");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(recStrings, 1); // its other events are left alone
    for (std::size_t i = 0; i < kRegisterCount; ++i) EXPECT_FALSE(u7.link->changeEvent(static_cast<Reg>(i)));
    u3.reports("CH6\r\n");
    EXPECT_EQ(events, (std::vector<std::string>{"ICHM unit 3 same"}));
}

TEST_F(FacadeTest, AddingAUnitReplacesItsOwnChangeHandlers) {
    int own = 0;
    u3.link->OnVERIchange = [&](Tlvx7340r*, int) { ++own; };
    select({&u3});
    u3.reports("I_77\r\n");
    EXPECT_EQ(own, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"VERI unit 3 same"}));
}

TEST_F(FacadeTest, AUnitAddedTwiceIsListedOnce) {
    select({&u3, &u7});
    multi.AddUnit(u3.link.get());
    EXPECT_EQ(multi.UnitCount(), 2);
    EXPECT_TRUE(wire.empty());
    u3.reports("CH1\r\n");
    EXPECT_EQ(events.size(), 1u);
    multi.RemoveUnit(u3.link.get());
    EXPECT_EQ(multi.IndexOfUnit(3), -1);
}

TEST_F(FacadeTest, PositionsAndUnitNumbers) {
    select({&u7, &u3});
    const std::vector<std::pair<int, int>> numbers = {{0, 7}, {1, 3}, {2, -1}, {-1, -1}};
    for (const auto& [pos, unit] : numbers) EXPECT_EQ(multi.UnitNumberAt(pos), unit) << pos;
    const std::vector<std::pair<int, int>> positions = {{7, 0}, {3, 1}, {9, -1}, {0, -1}};
    for (const auto& [unit, pos] : positions) EXPECT_EQ(multi.IndexOfUnit(unit), pos) << unit;
}

TEST_F(FacadeTest, ReportsWithoutAFacadeHandlerStillUpdateAllSame) {
    select({&u3, &u7});
    multi.OnICHMchange = nullptr;
    (void)multi.mainChannel();
    ASSERT_TRUE(multi.AllSame());
    u3.reports("CH2\r\n");
    EXPECT_FALSE(multi.AllSame());
}

TEST(FacadeLifetime, LinksOutliveADestroyedFacade) {
    VirtualEventLoop loop;
    std::vector<std::string> wire;
    Unit u3(loop, wire, 3);
    {
        TMultiLvx7340r multi;
        multi.AddUnit(u3.link.get());
    }
    u3.reports("CH2\r\n");
    EXPECT_FALSE(u3.link->OnICHMchange);
    EXPECT_EQ(u3.link->mainChannel(), 2u);
}

} // namespace
} // namespace brv
