#include "device/unit_link.h"

#include "tests/support/link_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brv {
namespace {

using test::LinkHarness;
using Timed = LinkHarness::Timed;

constexpr int kTag = 4;

// Records the link's events with the virtual time: "1 Ready 0", "510 DEV 12",
// "rec" for the received-string event and "sent" for the sent-string one.
class LinkTest : public ::testing::Test {
protected:
    LinkTest() {
        Tlvx7340r& l = *h.link;
        auto record = [this](const std::string& what) {
            return [this, what](Tlvx7340r* sender, int unit) {
                EXPECT_EQ(sender, h.link.get());
                EXPECT_EQ(unit, kTag);
                events.push_back(std::to_string(loop.now()) + " " + what + value(what));
            };
        };
        l.OnReady = record("Ready");
        l.OnConnected = record("Connected");
        l.OnRecString = record("rec");
        l.OnSentString = record("sent");
        for (std::size_t i = 0; i < kRegisterCount; ++i) {
            const Reg r = static_cast<Reg>(i);
            l.changeEvent(r) = record(std::string(registerInfo(r).name));
        }
    }

    std::string value(const std::string& what) const {
        const Tlvx7340r& l = *h.link;
        if (what == "Ready") return l.Ready() ? " 1" : " 0";
        if (what == "Connected") return l.Connected() ? " 1" : " 0";
        if (what == "rec") return " " + l.receivedString();
        if (what == "sent") return " " + l.sentString();
        for (std::size_t i = 0; i < kRegisterCount; ++i)
            if (registerInfo(static_cast<Reg>(i)).name == what)
                return " " + std::to_string(l.mirror(static_cast<Reg>(i)));
        return "";
    }

    std::vector<std::string> takeEvents() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }

    VirtualEventLoop loop;
    LinkHarness h{loop, kTag};
    std::vector<std::string> events;
};

TEST_F(LinkTest, OpeningAnnouncesTheLinkDownAfterOneMillisecond) {
    h.link->setPortName("COM3");
    EXPECT_EQ(h.link->PortName(), "COM3");
    EXPECT_EQ(h.port->Port(), "COM3");
    EXPECT_EQ(h.port->mode_, TReceiveMode::rmRAW);
    EXPECT_TRUE(takeEvents().empty());
    loop.advance(1);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"1 Ready 0", "1 Connected 0", "1 DEV 0"}));
    EXPECT_EQ(h.link->linkState(), lsPROBE);
}

TEST_F(LinkTest, WithNoUnitOneProbeGoesOutEveryTwoSecondsAndNothingElse) {
    h.link->setPortName("COM3");
    const std::vector<Timed> wire = h.run(10000);
    EXPECT_EQ(wire, (std::vector<Timed>{{501, "?"}, {2501, "?"}, {4501, "?"}, {6501, "?"}, {8501, "?"}}));
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"1 Ready 0", "1 Connected 0", "1 DEV 0", "501 sent ?",
                                                      "2501 sent ?", "4501 sent ?", "6501 sent ?", "8501 sent ?"}));
    EXPECT_FALSE(h.link->Connected());
}

TEST_F(LinkTest, NormalStartIdentifiesLoadsAndKeepsTheUnitAlive) {
    h.link->setPortName("COM3");
    std::vector<Timed> wire = h.run(600);
    EXPECT_EQ(wire, (std::vector<Timed>{{501, "?"}}));
    h.port->receive("DEV12\r\n"); // at 600
    wire = h.run(500);
    EXPECT_EQ(wire, (std::vector<Timed>{}));
    // Connected 1 ms after the answer, "#" CR LF 500 ms later.
    EXPECT_TRUE(h.link->Connected());
    EXPECT_FALSE(h.link->Ready());

    wire = h.run(500); // to 1600
    EXPECT_EQ(wire, (std::vector<Timed>{{1101, "#\r\n"}}));
    EXPECT_EQ(h.link->linkState(), lsLOADING);

    // The dump keeps the loading state alive; Ready 500 ms after its last byte.
    h.port->receive("#1\r\nCH5\r");
    h.run(400); // 2000
    h.port->receive("\nch3\r\n#0\r\n");
    wire = h.run(499);
    EXPECT_FALSE(h.link->Ready());
    wire = h.run(1);
    EXPECT_TRUE(h.link->Ready());
    EXPECT_EQ(h.link->mainChannel(), 5u);
    EXPECT_EQ(h.link->prevChannel(), 3u);

    // First keep-alive 1 ms later; an answer keeps the link up and the next
    // keep-alive goes out 2000 ms after the last reception.
    wire = h.run(1);
    EXPECT_EQ(wire, (std::vector<Timed>{{2501, "?"}}));
    h.run(99);
    h.port->receive("DEV12\r\n"); // at 2600
    EXPECT_EQ(h.link->linkState(), lsIDLE);
    wire = h.run(4000);
    EXPECT_EQ(wire, (std::vector<Timed>{{4600, "?"}}));
    EXPECT_EQ(takeEvents(),
              (std::vector<std::string>{"1 Ready 0",       "1 Connected 0",  "1 DEV 0",         "501 sent ?",
                                        "600 rec DEV12",   "600 DEV 12",     "601 Connected 1", "1600 rec #1",
                                        "1600 QUERYALL 1", "2000 rec CH5",   "2000 ICHM 5",     "2000 rec ch3",
                                        "2000 ICHP 3",     "2000 rec #0",    "2000 QUERYALL 0", "2500 Ready 1",
                                        "2501 sent ?",     "2600 rec DEV12", "2600 DEV 12",     "4600 sent ?"}));
}

TEST_F(LinkTest, SilenceAfterTheKeepAliveResetsTheLink) {
    h.bringUp(); // idle at 1502
    h.run(1);    // keep-alive "?" at 1503
    takeEvents();
    std::vector<Timed> wire = h.run(1999);
    EXPECT_TRUE(wire.empty());
    EXPECT_TRUE(h.link->Connected());
    wire = h.run(1); // 3503: no byte for 2000 ms
    EXPECT_EQ(h.link->linkState(), lsRESET);
    EXPECT_TRUE(takeEvents().empty());
    h.run(1);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"3504 Ready 0", "3504 Connected 0", "3504 DEV 0"}));
    // Probing resumes.
    wire = h.run(3000);
    EXPECT_EQ(wire, (std::vector<Timed>{{4004, "?"}, {6004, "?"}}));
}

TEST_F(LinkTest, AfterTheKeepAliveOnlyDev12OrAnErrorReplyCountsAsTheAnswer) {
    struct Case {
        const char* reply;
        TLinkState after;
        std::int64_t nextAt; // the next keep-alive, or the one asked again
    };
    const std::vector<Case> cases = {
        // Another reply line postpones the timeout but leaves the link
        // waiting; bytes that form no reply line postpone nothing. Either
        // way the unit sent something, so when the wait is over the
        // keep-alive is asked once more, and the link is reset 2000 ms
        // later if that too goes unanswered.
        {"CH5\r\n", lsPOLLING, 4503}, {"zz", lsPOLLING, 3503},   {"DEV12\r\n", lsIDLE, 4503},
        {"E10\r\n", lsIDLE, 4503},    {"E13\r\n", lsIDLE, 4503},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        VirtualEventLoop l;
        LinkHarness k(l, 1);
        k.bringUp();
        k.run(1); // keep-alive at 1503
        k.run(1000);
        k.port->receive(c.reply); // at 2503
        EXPECT_EQ(k.link->linkState(), c.after);
        std::vector<Timed> wire = k.run(c.nextAt - 1 - l.now());
        EXPECT_TRUE(wire.empty());
        EXPECT_TRUE(k.link->Connected());
        wire = k.run(2);
        EXPECT_EQ(wire, (std::vector<Timed>{{c.nextAt, "?"}}));
        EXPECT_TRUE(k.link->Connected());
        if (c.after == lsPOLLING) {
            EXPECT_EQ(k.link->receiveBuffer(), ""); // asked again on a clean buffer
            wire = k.run(2000);
            EXPECT_TRUE(wire.empty());
            EXPECT_FALSE(k.link->Connected());
        }
    }
}

// Noise on the line before the answer to a keep-alive: the framing sheds
// eleven characters once more than ten wait, which here cuts "DE" off the
// answer. The link asks again rather than drop a unit that is there.
TEST_F(LinkTest, AKeepAliveAnswerSpoiltByNoiseIsAskedForAgain) {
    h.bringUp();
    h.run(1); // keep-alive at 1503
    h.run(500);
    h.port->receive("\x85\xdfz\xed\x8e{\xf9U~"); // 2003: nine bytes of noise
    h.run(10);
    h.port->receive("DEV12\r\n"); // 2013: the line reads "V12"
    EXPECT_EQ(h.link->linkState(), lsPOLLING);
    std::vector<Timed> wire = h.run(1490); // to 3503, 2000 ms after the keep-alive
    EXPECT_EQ(wire, (std::vector<Timed>{{3503, "?"}}));
    EXPECT_TRUE(h.link->Connected());
    h.run(20);
    h.port->receive("DEV12\r\n");
    EXPECT_EQ(h.link->linkState(), lsIDLE);
    h.run(3000);
    EXPECT_TRUE(h.link->Connected());
    EXPECT_TRUE(h.link->Ready());
}

TEST_F(LinkTest, ErrorRepliesMoveOnlyTheIdleAndPollingStatesToIdle) {
    // Each step takes a fresh link one state further on a normal start.
    struct Step {
        TLinkState state;
        void (*reach)(LinkHarness&);
    };
    const std::vector<Step> steps = {
        {lsRESET, [](LinkHarness& k) { k.link->setPortName("COM1"); }},
        {lsPROBE, [](LinkHarness& k) { k.loop.advance(1); }},
        {lsIDENTIFIED, [](LinkHarness& k) { k.port->receive("DEV12\r\n"); }},
        {lsCONNECTED, [](LinkHarness& k) { k.loop.advance(1); }},
        {lsLOADING, [](LinkHarness& k) { k.loop.advance(500); }},
        {lsIDLE, [](LinkHarness& k) { k.loop.advance(500); }},
        {lsPOLLING, [](LinkHarness& k) { k.loop.advance(1); }},
    };
    for (const char* reply : {"E10\r\n", "E13\r\n", "E10 7\r\n"}) {
        for (std::size_t s = 0; s < steps.size(); ++s) {
            SCOPED_TRACE(std::string(reply) + " in state " + std::to_string(s));
            VirtualEventLoop l;
            LinkHarness k(l, 1);
            for (std::size_t i = 0; i <= s; ++i) steps[i].reach(k);
            ASSERT_EQ(k.link->linkState(), steps[s].state);
            const std::string before = k.link->receivedString();
            k.port->receive(reply);
            const TLinkState expected = steps[s].state >= lsIDLE ? lsIDLE : steps[s].state;
            EXPECT_EQ(k.link->linkState(), expected);
            EXPECT_EQ(k.link->receivedString(), before); // an error reply matches no register
        }
    }
}

TEST_F(LinkTest, AForeignUnitIsNeverConnected) {
    h.link->setPortName("COM3");
    h.run(600);
    takeEvents();
    std::vector<Timed> wire;
    for (int answer = 0; answer < 3; ++answer) {
        h.port->receive("DEV7\r\n");
        EXPECT_EQ(h.link->linkState(), lsRESET);
        const auto w = h.run(2000);
        wire.insert(wire.end(), w.begin(), w.end());
    }
    EXPECT_FALSE(h.link->Connected());
    // Each answer resets the link at once; probing resumes 500 ms later.
    EXPECT_EQ(wire, (std::vector<Timed>{{1101, "?"}, {3101, "?"}, {5101, "?"}}));
    const auto ev = takeEvents();
    EXPECT_EQ(std::vector<std::string>(ev.begin(), ev.begin() + 5),
              (std::vector<std::string>{"600 rec DEV7", "600 DEV 7", "601 Ready 0", "601 Connected 0", "601 DEV 0"}));
}

TEST_F(LinkTest, NoiseWhileProbingPostponesTheNextProbe) {
    h.link->setPortName("COM3");
    h.run(1000);
    h.port->receive("\x01\x7f"); // at 1000
    const std::vector<Timed> wire = h.run(3000);
    EXPECT_EQ(wire, (std::vector<Timed>{{1500, "?"}, {3500, "?"}}));
}

TEST_F(LinkTest, RewritingThePortNameStartsOver) {
    h.bringUp("COM2");
    ASSERT_TRUE(h.link->Ready());
    takeEvents();
    h.link->setPortName("COM2");
    EXPECT_EQ(h.port->openCount, 2);
    EXPECT_EQ(h.link->PortName(), "COM2");
    // Closing reports the link down, opening starts again from the reset state.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"1502 DEV 0", "1502 Ready 0", "1502 Connected 0"}));
    EXPECT_EQ(h.link->linkState(), lsRESET);
    const std::vector<Timed> wire = h.run(600);
    EXPECT_EQ(wire, (std::vector<Timed>{{2003, "?"}}));
    EXPECT_EQ(takeEvents(),
              (std::vector<std::string>{"1503 Ready 0", "1503 Connected 0", "1503 DEV 0", "2003 sent ?"}));
}

TEST_F(LinkTest, AnEmptyPortNameClosesThePortForGood) {
    h.bringUp();
    takeEvents();
    h.link->setPortName("");
    EXPECT_FALSE(h.port->Opened());
    EXPECT_EQ(h.link->PortName(), "");
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"1502 DEV 0", "1502 Ready 0", "1502 Connected 0"}));
    EXPECT_TRUE(h.run(10000).empty());
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_EQ(loop.nextDue(), -1);
}

TEST_F(LinkTest, APortThatCannotOpenKeepsItsNameAndSendsNothing) {
    h.port->failOpen = true;
    EXPECT_NO_THROW(h.link->setPortName("COM9"));
    EXPECT_EQ(h.link->PortName(), "COM9");
    EXPECT_EQ(h.port->Port(), "COM9");
    EXPECT_TRUE(h.run(5000).empty());
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_EQ(h.port->openAttempts, 3) << "at 0, 2000 and 4000 ms";
}

TEST_F(LinkTest, QueriesAndSetsAreRecordedEvenWithThePortClosed) {
    h.link->SendQuery(Reg::DEV);
    h.link->SendSet(Reg::ICHP, 3);
    h.link->SendQueryAll();
    h.link->SendStarCommand();
    EXPECT_EQ(h.port->sent, "");
    EXPECT_EQ(h.link->sentString(), "3c");
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"0 sent ?", "0 sent 3c"}));

    h.link->setPortName("COM1");
    h.link->SendQueryAll();
    h.link->SendStarCommand();
    EXPECT_EQ(h.port->sends, (std::vector<std::string>{"#\r\n", "*\r\n"}));
    EXPECT_EQ(h.link->sentString(), "3c");
    EXPECT_TRUE(takeEvents().empty());
}

struct ReplyCase {
    const char* what;
    std::string received;
    std::vector<std::string> events;
};

// Every case goes through the link whole and byte by byte.
TEST_F(LinkTest, ReplyLinesBecomeReportsWhateverTheChunking) {
    const std::vector<ReplyCase> cases = {
        {"main channel", "CH5\r\n", {"rec CH5", "ICHM 5"}},
        {"prefix alone reads 0", "ch\r\n", {"rec ch", "ICHP 0"}},
        {"two lines, in order", "HP10\r\nVP20\r\n", {"rec HP10", "HPOSM 10", "rec VP20", "VPOSM 20"}},
        {"VSTD is not VS", "VSTD1\r\nVS2\r\n", {"rec VSTD1", "VSTD 1", "rec VS2", "VSIZM 2"}},
        {"EFSQ is not EFS", "EFSQ3\r\nEFS4\r\n", {"rec EFSQ3", "EFFSEQ 3", "rec EFS4", "EFFSIZ 4"}},
        {"a trailing blank drops the line", "CH5 \r\nch2\r\n", {"rec ch2", "ICHP 2"}},
        // Ten characters cannot carry more than 32 bits: negative values are
        // what arrives out of range.
        {"out of range values are dropped, the rest goes on",
         "CH-1\r\n#-5\r\nch-0\r\nch$FFFFFFF\r\n",
         {"rec ch-0", "ICHP 0", "rec ch$FFFFFFF", "ICHP 268435455"}},
        {"twelve characters of noise spoil the next line", "ABCDEFGHIJKLch7\r\n", {}},
        {"noise of eleven is shed whole", "ABCDEFGHIJKch7\r\n", {"rec ch7", "ICHP 7"}},
        {"unknown lines are ignored", "hello\r\nE10\r\n\r\n", {}},
    };
    for (const auto& c : cases) {
        for (bool byteByByte : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (byteByByte ? ", byte by byte" : ", whole"));
            VirtualEventLoop l;
            LinkHarness k(l, 1);
            std::vector<std::string> got;
            k.link->OnRecString = [&](Tlvx7340r* s, int) { got.push_back("rec " + s->receivedString()); };
            for (std::size_t i = 0; i < kRegisterCount; ++i) {
                const Reg r = static_cast<Reg>(i);
                k.link->changeEvent(r) = [&got, r](Tlvx7340r* s, int) {
                    got.push_back(std::string(registerInfo(r).name) + " " + std::to_string(s->mirror(r)));
                };
            }
            k.link->setPortName("COM1");
            if (byteByByte)
                for (char ch : c.received) k.port->receive(std::string(1, ch));
            else k.port->receive(c.received);
            EXPECT_EQ(got, c.events);
            EXPECT_EQ(k.link->receiveBuffer(), "");
        }
    }
}

// The keep-alive can go out while the answer to a command is arriving: a
// watch that no whole reply line has postponed sends it then. The start of
// that answer, already received, is not thrown away with it.
TEST_F(LinkTest, AKeepAliveSentDuringAReplyLeavesTheReplyWhole) {
    h.bringUp();
    h.run(98);                    // keep-alive "?" at 1503
    h.port->receive("DEV12\r\n"); // at 1600: the next keep-alive is due at 3600
    h.run(1999);
    h.port->receive("ch"); // the answer to a preview change begins
    std::vector<Timed> wire = h.run(1);
    EXPECT_EQ(wire, (std::vector<Timed>{{3600, "?"}}));
    h.port->receive("4\r\n");
    EXPECT_EQ(h.link->prevChannel(), 4u);
}

TEST_F(LinkTest, AReplySplitOverChunksIsProcessedOnce) {
    h.link->setPortName("COM1");
    h.port->receive("HP1");
    EXPECT_EQ(h.link->receiveBuffer(), "HP1");
    EXPECT_TRUE(takeEvents().empty());
    h.port->receive("0\r\n");
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"0 rec HP10", "0 HPOSM 10"}));
    EXPECT_EQ(h.link->hPosM(), 10u);
}

TEST_F(LinkTest, NoiseSheddingLeavesAtMostTenCharacters) {
    h.link->setPortName("COM1");
    h.port->receive("ABCDEFGHIJ");
    EXPECT_EQ(h.link->receiveBuffer(), "ABCDEFGHIJ");
    h.port->receive("KL");
    EXPECT_EQ(h.link->receiveBuffer(), "L");
}

TEST_F(LinkTest, DestroyingTheLinkRaisesNothing) {
    h.bringUp();
    takeEvents();
    h.link.reset();
    loop.advance(10000);
    EXPECT_TRUE(events.empty());
}

} // namespace
} // namespace brv
