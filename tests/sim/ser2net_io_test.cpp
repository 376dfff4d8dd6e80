// Unit links through a device server no one here wrote: Debian's ser2net in
// front of the emulated units' pseudo-terminals, raw and with Telnet Com
// Port Control. The links reach Ready, take, and come back by themselves
// after ser2net is restarted.
#include "device/net_port.h"
#include "device/steady_event_loop.h"
#include "device/unit_link.h"
#include "sim/unit_host.h"
#include "tests/support/loopback_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace brv::sim {
namespace {

constexpr const char* kSer2net = "/usr/sbin/ser2net";

// Whether something accepts connections on 127.0.0.1:port now.
bool listening(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    ::close(fd);
    return ok;
}

// One ser2net in the foreground with a configuration of its own: a single
// connection from 127.0.0.1:port to the device, raw or RFC 2217.
class Ser2net {
public:
    Ser2net(std::filesystem::path dir, std::string device, std::uint16_t port, bool telnet)
        : dir_(std::move(dir)), device_(std::move(device)), port_(port), telnet_(telnet) {}
    ~Ser2net() { stop(); }

    bool start() {
        const std::string accepter =
            std::string(telnet_ ? "telnet(rfc2217),tcp," : "tcp,") + "127.0.0.1," + std::to_string(port_);
        const std::string yaml = "connection: &unit1\n  accepter: " + accepter + "\n  connector: serialdev," + device_ +
                                 ",9600n81,local\n  options:\n    kickolduser: true\n";
        const std::string config = (dir_ / "ser2net.yaml").string();
        FILE* f = std::fopen(config.c_str(), "w");
        if (!f) return false;
        std::fputs(yaml.c_str(), f);
        std::fclose(f);
        const std::string pidFile = (dir_ / "ser2net.pid").string();
        std::vector<std::string> args{kSer2net, "-n", "-u", "-c", config, "-P", pidFile};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, (dir_ / "ser2net.log").c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0600);
        const int rc = posix_spawn(&pid_, kSer2net, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            pid_ = -1;
            return false;
        }
        for (int i = 0; i < 150; ++i) {
            if (listening(port_)) return true;
            ::usleep(20000);
        }
        return false;
    }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    std::filesystem::path dir_;
    std::string device_;
    std::uint16_t port_;
    bool telnet_;
    pid_t pid_ = -1;
};

class Ser2netLinks : public ::testing::TestWithParam<bool> {
protected:
    std::filesystem::path dir;
    std::unique_ptr<UnitHost> host;
    SteadyEventLoop loop;

    void SetUp() override {
        if (::access(kSer2net, X_OK) != 0) GTEST_SKIP() << "ser2net is not installed (Debian package ser2net)";
        char tmpl[] = "/tmp/brv-ser2net-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        HostOptions o;
        o.dir = (dir / "ports").string();
        o.unit.pace = 96000;
        o.unit.settleMs = 100;
        host = std::make_unique<UnitHost>(o);
        host->start();
    }
    void TearDown() override {
        host.reset();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
};

TEST_P(Ser2netLinks, ReachReadyTakeAndComeBackAfterARestart) {
    const bool telnet = GetParam();
    const std::uint16_t port = test::LoopbackServer::closedPort();
    Ser2net server(dir, host->slavePath(0), port, telnet);
    ASSERT_TRUE(server.start()) << "ser2net did not start; see " << (dir / "ser2net.log");

    NetAddress address;
    address.transport = telnet ? NetAddress::Transport::Rfc2217 : NetAddress::Transport::Raw;
    address.host = "127.0.0.1";
    address.port = port;
    Tlvx7340r link(loop, std::make_unique<NetPort>(loop, address));
    link.setTag(1);
    link.setPortName("COM1");
    ASSERT_TRUE(loop.runUntil([&] { return link.Ready(); }, 8000));
    EXPECT_EQ(link.deviceType(), 12u);

    std::vector<bool> takes;
    link.OnTAKEchange = [&](Tlvx7340r* l, int) { takes.push_back(l->takeCtrl()); };
    link.setEffectDuration(3);
    link.setPrevChannel(6);
    ASSERT_TRUE(loop.runUntil([&] { return link.prevChannel() == 6 && link.takeEvalable(); }, 3000));
    link.setTakeCtrl(true);
    ASSERT_TRUE(loop.runUntil([&] { return takes.size() >= 2; }, 3000));
    EXPECT_EQ(takes, (std::vector<bool>{true, false}));
    loop.runFor(50);
    EXPECT_EQ(link.mainChannel(), 6u);

    server.stop();
    ASSERT_TRUE(loop.runUntil([&] { return !link.Ready(); }, 3000));
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(loop.runUntil([&] { return link.Ready(); }, 8000)) << "the link did not come back";
    EXPECT_EQ(link.PortName(), "COM1");
}

INSTANTIATE_TEST_SUITE_P(Modes, Ser2netLinks, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "Rfc2217" : "Raw"; });

} // namespace
} // namespace brv::sim
