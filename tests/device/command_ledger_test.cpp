// The command ledger: what a take on two units leaves in it, the ring's
// bound, and how received bytes become lines.
#include "device/command_ledger.h"
#include "device/ledger_port.h"
#include "device/unit_facade.h"
#include "tests/support/link_harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brv {
namespace {

std::vector<std::string> formatted(const std::vector<LedgerLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(CommandLedger::format(l));
    return out;
}

// Two links whose fake ports are recorded in one ledger on virtual time.
struct LedgerBench {
    VirtualEventLoop loop;
    CommandLedger ledger{[this] { return loop.now(); }};
    std::vector<test::FakePort*> ports;
    std::vector<std::unique_ptr<Tlvx7340r>> links;
    TMultiLvx7340r facade;

    LedgerBench() {
        for (int unit = 1; unit <= 2; ++unit) {
            auto fake = std::make_unique<test::FakePort>();
            ports.push_back(fake.get());
            links.push_back(
                std::make_unique<Tlvx7340r>(loop, std::make_unique<LedgerPort>(std::move(fake), ledger, unit)));
            links.back()->setTag(unit);
        }
    }
    ~LedgerBench() { facade.RemoveAllUnits(); }
};

TEST(CommandLedger, TakeOnTwoUnitsShowsEveryLineOnceInOrder) {
    LedgerBench b;
    for (auto& l : b.links) l->setPortName("COM1");
    b.loop.advance(501); // both probe
    b.ports[0]->receive("DE");
    b.ports[0]->receive("V12\r\n");     // split across two arrivals
    b.ports[1]->receive("DEV12\r\nch"); // and a line begun in the same arrival
    b.loop.advance(1001);               // Connected, "#" CR LF, Ready
    b.ports[1]->receive("3\r\n");
    b.loop.advance(10);
    for (auto& l : b.links) b.facade.AddUnit(l.get()); // each asks for a dump
    b.facade.setTakeCtrl(true);
    b.ports[1]->receive("TAKE1\r\n");
    b.ports[0]->receive("TAKE1\r\n");

    EXPECT_EQ(formatted(b.ledger.lines()), (std::vector<std::string>{
                                               "       501 ms  unit  1  ->  ?",
                                               "       501 ms  unit  2  ->  ?",
                                               "       501 ms  unit  1  <-  DEV12",
                                               "       501 ms  unit  2  <-  DEV12",
                                               "      1002 ms  unit  1  ->  #",
                                               "      1002 ms  unit  2  ->  #",
                                               "      1502 ms  unit  2  <-  ch3",
                                               "      1503 ms  unit  1  ->  ?", // unit 1's keep-alive
                                               "      1512 ms  unit  1  ->  #",
                                               "      1512 ms  unit  2  ->  #",
                                               "      1512 ms  unit  1  ->  1G",
                                               "      1512 ms  unit  2  ->  1G",
                                               "      1512 ms  unit  2  <-  TAKE1",
                                               "      1512 ms  unit  1  <-  TAKE1",
                                           }));
    // One unit's view holds its own lines alone, in the same order.
    EXPECT_EQ(formatted(b.ledger.lines(2)).front(), "       501 ms  unit  2  ->  ?");
    EXPECT_EQ(b.ledger.lines(2).size(), 7u);

    // A lost line is noted between the unit's lines, after the line it cut,
    // which is kept as it stands rather than joined to the next one.
    b.ports[0]->receive("EO");
    b.ports[0]->loseLine();
    const auto after = formatted(b.ledger.lines(1));
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[after.size() - 2], "      1512 ms  unit  1  <-  EO");
    EXPECT_EQ(after.back(), "      1512 ms  unit  1  --  line lost");
}

TEST(CommandLedger, ALineLostAtEveryRetryIsNotedOnceUntilItCarriesAgain) {
    // A network server that accepts nothing: each reopen's line is lost at once.
    LedgerBench b;
    b.links[0]->setPortName("COM1");
    const auto losses = [&] {
        int n = 0;
        for (const auto& l : b.ledger.lines(1)) n += l.text == "line lost";
        return n;
    };
    for (int retry = 0; retry < 3; ++retry) {
        b.ports[0]->loseLine();
        b.loop.advance(2001); // reopened on the probe period
    }
    EXPECT_EQ(b.ports[0]->openCount, 4);
    EXPECT_EQ(losses(), 1);
    b.ports[0]->receive("DEV12\r\n"); // the server is back, then goes again
    b.ports[0]->loseLine();
    EXPECT_EQ(losses(), 2);
}

TEST(CommandLedger, RingDropsTheOldestLinesOfItsUnitAtTheBound) {
    CommandLedger ledger([] { return 0; }, 3);
    std::vector<std::string> heard;
    const int id = ledger.addListener([&](const LedgerLine& l) { heard.push_back(l.text); });
    for (int i = 1; i <= 5; ++i) ledger.sent(1, std::to_string(i) + "c");
    ledger.sent(2, "9c");
    std::vector<std::string> kept;
    for (const auto& l : ledger.lines()) kept.push_back(std::to_string(l.unit) + ":" + l.text);
    EXPECT_EQ(kept, (std::vector<std::string>{"1:3c", "1:4c", "1:5c", "2:9c"}));
    EXPECT_EQ(heard.size(), 6u); // the live tail heard every line
    ledger.removeListener(id);
    ledger.sent(1, "6c");
    EXPECT_EQ(heard.size(), 6u);
}

TEST(CommandLedger, ReceivedBytesBecomeLines) {
    struct Case {
        const char* what;
        std::vector<std::string> chunks;
        std::vector<std::string> lines;
    };
    const std::string noise = std::string("x\xff\x01\\", 4);
    const std::vector<Case> cases{
        {"CR LF and LF alone end a line", {"ch3\r\nCH", "4\n"}, {"ch3", "CH4"}},
        {"empty lines are skipped", {"\r\n\r\nE10\r\n"}, {"E10"}},
        {"a line not ended stays out", {"DEV12\r\nDEV"}, {"DEV12"}},
        {"noise is shown byte for byte", {noise + "\r\n"}, {R"(x\xFF\x01\x5C)"}},
        {"an endless line is cut at the bound",
         {std::string(CommandLedger::kMaxLineBytes + 3, 'a') + "\r\n"},
         {std::string(CommandLedger::kMaxLineBytes, 'a'), "aaa"}},
    };
    for (const auto& c : cases) {
        CommandLedger ledger([] { return 7; });
        for (const auto& chunk : c.chunks) ledger.received(4, chunk);
        std::vector<std::string> got;
        for (const auto& l : ledger.lines()) got.push_back(CommandLedger::format(l).substr(28));
        EXPECT_EQ(got, c.lines) << c.what;
    }
}

} // namespace
} // namespace brv
