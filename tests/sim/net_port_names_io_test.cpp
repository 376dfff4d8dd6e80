// Network ports given by host name, and what they tell when the server is
// not there: the name is looked up off the window's thread, the address it
// resolved to is shown, and a server that stays away is told once.
#include "device/net_port.h"
#include "device/routed_port.h"
#include "device/steady_event_loop.h"
#include "device/unit_link.h"
#include "sim/unit_host.h"
#include "tests/support/loopback_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace brv::sim {
namespace {

using Clock = std::chrono::steady_clock;

NetAddress named(const std::string& host, std::uint16_t port) {
    NetAddress a;
    a.host = host;
    a.port = port;
    return a;
}

std::int64_t msSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// A link on a routed port that leads to one network address, with every
// change of its port problem recorded.
struct NamedLink {
    SteadyEventLoop loop;
    std::unique_ptr<Tlvx7340r> link;
    std::vector<std::string> told;

    explicit NamedLink(NetAddress address) {
        auto port = std::make_unique<RoutedPort>(loop, [address](const std::string&) {
            PortTarget t;
            t.net = address;
            return t;
        });
        link = std::make_unique<Tlvx7340r>(loop, std::move(port));
        link->setTag(1);
        link->OnPortProblem = [this](Tlvx7340r* l, int) {
            told.push_back(l->portProblem().empty() ? "-" : l->portProblem().brief);
        };
    }
};

TEST(NetPortNames, AUnitBehindAHostNameIsReachedAndItsAddressShown) {
    HostOptions o;
    o.serve = Serve::Tcp;
    o.unit.pace = 96000;
    UnitHost host(o);
    host.start();
    const auto numeric = parseNetAddress(host.netAddress(0));
    ASSERT_TRUE(numeric);
    NamedLink n(named("localhost", numeric->port));
    const auto start = Clock::now();
    n.link->setPortName("COM1");
    EXPECT_LT(msSince(start), 100) << "the name is not looked up on this thread";
    ASSERT_TRUE(n.loop.runUntil([&] { return n.link->Ready(); }, 8000));
    EXPECT_EQ(n.link->portPeer(), "127.0.0.1:" + std::to_string(numeric->port));
    EXPECT_TRUE(n.told.empty()) << "nothing went wrong";
}

TEST(NetPortNames, AServerThatIsNotThereIsToldOnceAcrossTheRetries) {
    struct Case {
        const char* what;
        NetAddress address;
        const char* brief;
    };
    const Case cases[] = {
        {"refused, numeric", named("127.0.0.1", test::LoopbackServer::closedPort()), "refused"},
        {"refused, by name", named("localhost", test::LoopbackServer::closedPort()), "refused"},
        {"no such host", named("no-such-host.invalid", 4001), "unknown host"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NamedLink n(c.address);
        n.link->setPortName("COM1");
        ASSERT_TRUE(n.loop.runUntil([&] { return !n.told.empty(); }, 6000));
        n.loop.runFor(4500); // two more attempts
        EXPECT_EQ(n.told, std::vector<std::string>{c.brief});
        EXPECT_FALSE(n.link->Connected());
        EXPECT_EQ(n.link->PortName(), "COM1");
    }
}

TEST(NetPortNames, ClosingDuringTheLookUpDoesNotWaitForIt) {
    SteadyEventLoop loop;
    NetPort port(loop, named("no-such-host.invalid", 4001));
    bool lost = false;
    port.OnLineLost = [&](SerialPort&) { lost = true; };
    const auto start = Clock::now();
    port.Open();
    port.Close();
    EXPECT_LT(msSince(start), 100);
    loop.runFor(200);
    EXPECT_FALSE(lost) << "nothing is told of a port closed meanwhile";
}

} // namespace
} // namespace brv::sim
