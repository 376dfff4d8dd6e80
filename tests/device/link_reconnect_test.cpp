// A link whose port loses its line (an unplugged adapter) gets the same port
// back by itself, under virtual time.

#include "device/unit_link.h"

#include "tests/support/link_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brv {
namespace {

using test::LinkHarness;
using Timed = LinkHarness::Timed;

class ReconnectTest : public ::testing::Test {
protected:
    ReconnectTest() {
        h.link->OnConnected = [this](Tlvx7340r* l, int) {
            events.push_back(std::to_string(loop.now()) + " Connected " + (l->Connected() ? "1" : "0"));
        };
        h.link->OnReady = [this](Tlvx7340r* l, int) {
            events.push_back(std::to_string(loop.now()) + " Ready " + (l->Ready() ? "1" : "0"));
        };
    }

    // Unplugs a Ready unit at time t0 with the adapter gone for good.
    std::int64_t unplug() {
        h.bringUp();
        events.clear();
        h.port->failOpen = true;
        h.port->loseLine();
        return loop.now();
    }

    VirtualEventLoop loop;
    LinkHarness h{loop, 2};
    std::vector<std::string> events;
};

TEST_F(ReconnectTest, ALostLineGoesDownAtOnceAndKeepsTheName) {
    const std::int64_t t0 = unplug();
    EXPECT_FALSE(h.port->Opened());
    EXPECT_TRUE(h.link->Reopening());
    EXPECT_EQ(h.link->PortName(), "COM1");
    EXPECT_EQ(h.port->Port(), "COM1");
    EXPECT_EQ(h.link->deviceType(), 0u);
    const std::string at = std::to_string(t0);
    EXPECT_EQ(events, (std::vector<std::string>{at + " Ready 0", at + " Connected 0"}));
}

TEST_F(ReconnectTest, WhileGoneOneOpenIsTriedPerProbePeriodAndNothingElse) {
    unplug();
    events.clear();
    const int before = h.port->openAttempts;
    for (int period = 1; period <= 5; ++period) {
        loop.advance(1999);
        EXPECT_EQ(h.port->openAttempts, before + period - 1);
        loop.advance(1);
        EXPECT_EQ(h.port->openAttempts, before + period);
    }
    EXPECT_TRUE(h.link->Reopening());
    EXPECT_EQ(h.link->PortName(), "COM1");
    EXPECT_TRUE(h.port->sent.empty());
    EXPECT_TRUE(events.empty()) << "a failed reopen is silent";
}

TEST_F(ReconnectTest, APortBackOnTheNextPeriodProbesIdentifiesAndDumps) {
    const std::int64_t t0 = unplug();
    loop.advance(3000);
    h.port->failOpen = false; // plugged back in between two attempts
    const std::vector<Timed> wire = h.run(1600);
    ASSERT_TRUE(h.port->Opened());
    EXPECT_FALSE(h.link->Reopening());
    const std::int64_t opened = t0 + 4000;
    EXPECT_EQ(wire, (std::vector<Timed>{{opened + 501, "?"}}));
    h.port->receive("DEV12\r\n");
    const std::vector<Timed> dump = h.run(501);
    EXPECT_EQ(dump.front().second, "#\r\n");
    loop.advance(500);
    EXPECT_TRUE(h.link->Ready());
    EXPECT_EQ(h.link->PortName(), "COM1");
}

TEST_F(ReconnectTest, WritingTheNameEndsTheSearch) {
    struct Case {
        const char* what;
        std::string name;
        bool portOpen;
    };
    for (const Case& c :
         {Case{"an empty name closes for good", "", false}, Case{"another name opens that one", "COM7", true}}) {
        SCOPED_TRACE(c.what);
        VirtualEventLoop l;
        LinkHarness k(l, 1);
        k.bringUp();
        k.port->failOpen = true;
        k.port->loseLine();
        k.port->failOpen = false;
        k.link->setPortName(c.name);
        EXPECT_FALSE(k.link->Reopening());
        EXPECT_EQ(k.port->Opened(), c.portOpen);
        EXPECT_EQ(k.link->PortName(), c.name);
        const int opens = k.port->openCount;
        l.advance(10000);
        EXPECT_EQ(k.port->openCount, opens) << "no reopen after the name was written";
    }
}

TEST_F(ReconnectTest, APortThatDoesNotOpenIsTriedEveryProbePeriodAndTellsWhyOncePerChange) {
    std::vector<std::string> told;
    h.link->OnPortProblem = [&](Tlvx7340r* l, int unit) {
        EXPECT_EQ(unit, 2);
        told.push_back(std::to_string(loop.now()) + " " + (l->portProblem().empty() ? "-" : l->portProblem().brief));
    };
    const PortProblem denied{"no permission", "permission denied: add the user to the dialout group"};
    const PortProblem held{"in use", "in use by another program"};
    h.port->failOpen = true;
    h.port->openProblem = denied;
    h.link->setPortName("COM1");
    EXPECT_EQ(h.link->PortName(), "COM1");
    EXPECT_TRUE(h.link->Reopening());
    EXPECT_EQ(h.link->portProblem(), denied);
    loop.advance(4000); // two more attempts, the same problem
    EXPECT_EQ(h.port->openAttempts, 3);
    h.port->openProblem = held;
    loop.advance(2000);
    loop.advance(2000); // still held: nothing new to tell
    h.port->failOpen = false;
    loop.advance(2000);
    EXPECT_TRUE(h.port->Opened());
    EXPECT_TRUE(h.link->portProblem().empty());
    EXPECT_EQ(told, (std::vector<std::string>{"0 no permission", "6000 in use", "10000 -"}));
    const std::vector<Timed> wire = h.run(501);
    EXPECT_EQ(wire, (std::vector<Timed>{{10501, "?"}})) << "the link starts over from the reset";
    h.link->setPortName("");
    EXPECT_EQ(told.size(), 3u) << "no problem, nothing to tell";
}

TEST_F(ReconnectTest, DestroyingAReopeningLinkRaisesNothing) {
    unplug();
    events.clear();
    h.link.reset();
    loop.advance(10000);
    EXPECT_TRUE(events.empty());
}

} // namespace
} // namespace brv
