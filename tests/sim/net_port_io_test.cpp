// Unit links over TCP: the network port against the emulated units served
// raw and as Telnet with Com Port Control, and against hand-driven loopback
// servers that show the wire, refuse, stall or drop.
#include "device/net_port.h"
#include "device/steady_event_loop.h"
#include "device/unit_facade.h"
#include "device/unit_link.h"
#include "sim/unit_host.h"
#include "tests/support/loopback_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace brv::sim {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::string_literals;

NetAddress loopbackAddress(std::uint16_t port, bool telnet) {
    NetAddress a;
    a.transport = telnet ? NetAddress::Transport::Rfc2217 : NetAddress::Transport::Raw;
    a.host = "127.0.0.1";
    a.port = port;
    return a;
}

class NetLinks : public ::testing::TestWithParam<Serve> {
protected:
    static constexpr int kUnits = 2;
    std::unique_ptr<UnitHost> host;
    SteadyEventLoop loop;
    std::vector<std::unique_ptr<Tlvx7340r>> links;
    TMultiLvx7340r facade;

    void SetUp() override {
        HostOptions o;
        o.serve = GetParam();
        o.count = kUnits;
        o.unit.pace = 96000;
        o.unit.settleMs = 100;
        host = std::make_unique<UnitHost>(o);
        host->start();
        for (int k = 0; k < kUnits; ++k) {
            auto address = parseNetAddress(host->netAddress(k));
            ASSERT_TRUE(address) << host->netAddress(k);
            links.push_back(std::make_unique<Tlvx7340r>(loop, std::make_unique<NetPort>(loop, *address)));
            links.back()->setTag(k + 1);
            links.back()->setPortName(host->portName(k));
        }
    }
    void TearDown() override {
        facade.RemoveAllUnits();
        links.clear();
        host.reset();
    }
    bool waitFor(const std::function<bool()>& done, int ms) { return loop.runUntil(done, ms); }
    bool allReady() {
        for (auto& l : links)
            if (!l->Ready()) return false;
        return true;
    }
};

TEST_P(NetLinks, ReachReadyAndTake) {
    ASSERT_TRUE(waitFor([&] { return allReady(); }, 6000));
    for (auto& l : links) EXPECT_EQ(l->deviceType(), 12u);
    std::size_t dumps = 0;
    facade.OnQUERYALLchange = [&](Tlvx7340r* link, int) { dumps += link->queryall() ? 0 : 1; };
    for (auto& l : links) facade.AddUnit(l.get());
    ASSERT_TRUE(waitFor([&] { return dumps >= links.size(); }, 3000));

    std::vector<std::pair<int, bool>> takes;
    facade.OnTAKEchange = [&](Tlvx7340r* link, int unit) { takes.emplace_back(unit, link->takeCtrl()); };
    facade.setEffectDuration(3);
    facade.setPrevChannel(4);
    ASSERT_TRUE(waitFor([&] { return facade.TakeEvalable() && facade.prevChannel() == 4 && facade.AllSame(); }, 2000));
    facade.setTakeCtrl(true);
    ASSERT_TRUE(waitFor([&] { return takes.size() >= 4; }, 3000));
    std::map<int, std::vector<bool>> perUnit;
    for (auto [u, on] : takes) perUnit[u].push_back(on);
    for (int u : {1, 2}) EXPECT_EQ(perUnit[u], (std::vector<bool>{true, false})) << u;
    loop.runFor(50);
    EXPECT_EQ(facade.mainChannel(), 4u);

    if (GetParam() == Serve::Rfc2217) {
        const rfc2217::LineState line = host->clientLine(0);
        EXPECT_EQ(line.baud, 9600u);
        EXPECT_EQ(line.dataSize, 8);
        EXPECT_EQ(line.parity, rfc2217::kParityNone);
        EXPECT_EQ(line.stopSize, rfc2217::kStopOne);
        EXPECT_EQ(line.flowControl, rfc2217::kControlNoFlow);
    }
}

TEST_P(NetLinks, ConnectionDroppedMidDumpReconnectsWhenTheServerTakesConnectionsAgain) {
    ASSERT_TRUE(waitFor([&] { return allReady(); }, 6000));
    host->withUnit(0, [](EmulatedUnit& u) {
        Faults f;
        f.slowDumpGapMs = 5;
        u.setFaults(f);
    });
    facade.AddUnit(links[0].get()); // asks for a dump
    ASSERT_TRUE(waitFor([&] { return links[0]->linkState() == lsLOADING || links[0]->queryall(); }, 2000));
    host->hangUp(0);
    // A lost line, at once: no waiting for the keep-alive to run out.
    ASSERT_TRUE(waitFor([&] { return !links[0]->Ready(); }, 1000));
    EXPECT_TRUE(links[1]->Ready()); // the other unit carries on
    host->comeBack(0);
    // The link connects again by itself, on its probe period.
    EXPECT_TRUE(waitFor([&] { return links[0]->Ready(); }, 6000));
    EXPECT_EQ(links[0]->PortName(), host->portName(0));
}

INSTANTIATE_TEST_SUITE_P(Transports, NetLinks, ::testing::Values(Serve::Tcp, Serve::Rfc2217),
                         [](const auto& test) { return test.param == Serve::Tcp ? "Raw" : "Rfc2217"; });

// A port on a hand-driven server, with every callback recorded.
struct WirePort {
    SteadyEventLoop loop;
    std::unique_ptr<NetPort> port;
    std::string received;
    std::vector<std::string> dropped;

    WirePort(std::uint16_t p, bool telnet) : port(std::make_unique<NetPort>(loop, loopbackAddress(p, telnet))) {
        port->setPort("COM1");
        port->ReceiveCallBack = [this](const std::string& d) { received += d; };
        port->OnLineLost = [this](SerialPort& lost) { dropped.push_back(static_cast<NetPort&>(lost).lostReason()); };
    }
};

TEST(NetPortWire, RawPassesEveryByteThrough) {
    test::LoopbackServer server;
    WirePort w(server.port(), false);
    w.port->Open();
    w.port->SendString("1G\xff");
    ASSERT_TRUE(server.accept(2000));
    EXPECT_EQ(server.read(3, 2000), "1G\xff");
    server.write("TAKE1\xff\r\n");
    EXPECT_TRUE(w.loop.runUntil([&] { return w.received.size() >= 8; }, 2000));
    EXPECT_EQ(w.received, "TAKE1\xff\r\n");
}

TEST(NetPortWire, TelnetNegotiatesFirstAndEscapesFFBothWays) {
    test::LoopbackServer server;
    WirePort w(server.port(), true);
    w.port->Open();
    w.port->SendString("?\xff"); // queued before the connection is up
    ASSERT_TRUE(server.accept(2000));
    const std::string start = rfc2217::Session(rfc2217::Session::Role::Client).start();
    EXPECT_EQ(server.read(start.size() + 3, 2000), start + "?\xff\xff");
    server.write("\xff\xfd\x2c"); // DO COM-PORT-OPTION
    const std::string settings = rfc2217::Session::lineSettings(LineSettings{});
    EXPECT_EQ(server.read(settings.size(), 2000), settings);
    server.write(
        "DEV\xff\xff"
        "12\xff\xfa\x2c\x65\x00\x00\x25\x80\xff\xf0\r\n"s);
    EXPECT_TRUE(w.loop.runUntil([&] { return w.received.size() >= 8; }, 2000));
    EXPECT_EQ(w.received,
              "DEV\xff"
              "12\r\n");
}

// A window that stalls while the server sends more than the port's receive
// buffer holds: nothing is lost or reordered, and every escaped 0xFF comes
// out single.
TEST(NetPortWire, StalledWindowLosesNothing) {
    test::LoopbackServer server;
    WirePort w(server.port(), true);
    w.port->Open();
    ASSERT_TRUE(server.accept(2000));
    std::string sent, wire;
    for (std::size_t i = 0; sent.size() < 3 * NetPort::kMaxReceived; ++i) sent += static_cast<char>(i * 7 % 256);
    wire = rfc2217::escape(sent);
    server.write(wire);
    // The window does not run until the port's receive buffer is full and
    // the line thread has stopped reading.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (w.port->receivedWaiting() < NetPort::kMaxReceived && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(w.port->receivedWaiting(), NetPort::kMaxReceived);
    EXPECT_TRUE(w.loop.runUntil([&] { return w.received.size() >= sent.size(); }, 5000));
    EXPECT_TRUE(w.received == sent) << w.received.size() << " bytes of " << sent.size();
    EXPECT_TRUE(w.dropped.empty());
}

TEST(NetPortWire, RefusedConnectionIsALostLine) {
    WirePort w(test::LoopbackServer::closedPort(), false);
    w.port->Open();
    EXPECT_TRUE(w.port->Opened());
    ASSERT_TRUE(w.loop.runUntil([&] { return !w.dropped.empty(); }, 2000));
    EXPECT_EQ(w.dropped, std::vector<std::string>{"Connection refused"});
    w.port->SendString("?"); // nothing to send to: ignored
    w.loop.runFor(20);
    EXPECT_EQ(w.dropped.size(), 1u);
    EXPECT_EQ(w.port->queued(), 0u);
}

TEST(NetPortWire, ServerThatDropsIsReportedOnceAndPortCloses) {
    test::LoopbackServer server;
    WirePort w(server.port(), true);
    w.port->Open();
    ASSERT_TRUE(server.accept(2000));
    const std::string start = rfc2217::Session(rfc2217::Session::Role::Client).start();
    EXPECT_EQ(server.read(start.size(), 2000), start); // read, so that the close is orderly
    server.write("ch3\r\n");
    server.closeClient();
    ASSERT_TRUE(w.loop.runUntil([&] { return !w.dropped.empty(); }, 2000));
    EXPECT_EQ(w.received, "ch3\r\n");
    EXPECT_EQ(w.dropped, std::vector<std::string>{"connection closed by the server"});
    bool closed = false;
    w.port->OnPortClose = [&](SerialPort&) { closed = true; };
    w.port->Close();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(w.port->Opened());
}

// A server that takes the connection and never says a word: the link keeps
// probing on its period, never connects, and nothing counts as a lost line.
TEST(NetPortWire, ServerThatNeverAnswersLeavesTheLinkProbing) {
    test::LoopbackServer server;
    SteadyEventLoop loop;
    Tlvx7340r link(loop, std::make_unique<NetPort>(loop, loopbackAddress(server.port(), true)));
    link.setTag(1);
    link.setPortName("COM1");
    ASSERT_TRUE(server.accept(2000));
    loop.runFor(2600); // probes at 501 and 2501 ms
    const std::string start = rfc2217::Session(rfc2217::Session::Role::Client).start();
    // Data does not wait for the negotiation the server never answers.
    EXPECT_EQ(server.read(start.size() + 2, 500), start + "??");
    EXPECT_FALSE(link.Connected());
    EXPECT_FALSE(link.Reopening());
    EXPECT_EQ(link.PortName(), "COM1");
}

// A server whose accept queue is full: the connect waits until its timeout,
// while the event loop goes on turning.
TEST(NetPortWire, StalledConnectTimesOutWithoutBlockingTheLoop) {
    test::LoopbackServer server(0);
    if (!server.stall()) GTEST_SKIP() << "this kernel completes every loopback connect; no stall to test";
    WirePort w(server.port(), false);
    Clock::time_point last = Clock::now();
    Clock::duration worst{};
    auto tick = w.loop.createTimer([&] {
        const auto now = Clock::now();
        worst = std::max(worst, now - last);
        last = now;
    });
    tick->setInterval(10);
    tick->setEnabled(true);
    const auto before = Clock::now();
    w.port->Open();
    EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(200)) << "Open waited for the connection";
    ASSERT_TRUE(w.loop.runUntil([&] { return !w.dropped.empty(); }, NetPort::kConnectTimeoutMs + 2000));
    EXPECT_EQ(w.dropped, std::vector<std::string>{"connection timed out"});
    EXPECT_GE(Clock::now() - before, std::chrono::milliseconds(NetPort::kConnectTimeoutMs));
    EXPECT_LT(worst, std::chrono::milliseconds(500)) << "the loop stalled during the connect";
}

TEST(NetPortWire, CloseDuringConnectReturnsAndRaisesNothingMore) {
    test::LoopbackServer server(0);
    if (!server.stall()) GTEST_SKIP() << "this kernel completes every loopback connect; no stall to test";
    WirePort w(server.port(), false);
    w.port->Open();
    w.loop.runFor(20);
    const auto before = Clock::now();
    w.port->Close();
    EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(200));
    w.loop.runFor(NetPort::kConnectTimeoutMs + 100);
    EXPECT_TRUE(w.dropped.empty());
}

} // namespace
} // namespace brv::sim
