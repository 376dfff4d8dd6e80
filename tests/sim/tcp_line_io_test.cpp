// Emulated units served over TCP: the port map files, one connection at a
// time, and a hang-up that drops the connection and turns new ones away
// until the line comes back.
#include "sim/unit_host.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace brv::sim {
namespace {

// A plain TCP client of one unit's line.
class Client {
public:
    explicit Client(const std::string& address) {
        const auto colon = address.rfind(':');
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<std::uint16_t>(std::stoi(address.substr(colon + 1))));
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    }
    ~Client() { ::close(fd_); }
    bool connected() const { return connected_; }
    void send(const std::string& bytes) {
        [[maybe_unused]] auto n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    // What arrives within ms; closed is set when the server ended the connection.
    std::string read(int ms, std::size_t enough = 1u << 20) {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (got.size() < enough && !closed) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count();
            pollfd p{fd_, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
            char buf[1024];
            const auto n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) closed = true;
            else got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }
    bool closed = false;

private:
    int fd_ = -1;
    bool connected_ = false;
};

class TcpHost : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::unique_ptr<UnitHost> host;

    void SetUp() override {
        char tmpl[] = "/tmp/brv-tcp-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        HostOptions o;
        o.dir = (dir / "ports").string();
        o.serve = Serve::Tcp;
        o.first = 3;
        o.count = 2;
        o.unit.pace = 0;
        host = std::make_unique<UnitHost>(o);
        host->start();
    }
    void TearDown() override {
        host.reset();
        std::filesystem::remove_all(dir);
    }
};

TEST_F(TcpHost, MapFilesNameEachUnitsAddressAndGoWithTheHost) {
    for (int k = 0; k < 2; ++k) {
        std::ifstream in(host->linkPath(k));
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, host->netAddress(k));
        EXPECT_TRUE(line.starts_with("tcp://127.0.0.1:")) << line;
    }
    EXPECT_EQ(host->linkPath(0), (dir / "ports" / "com3").string());
    host.reset();
    EXPECT_FALSE(std::filesystem::exists(dir / "ports" / "com3"));
    EXPECT_FALSE(std::filesystem::exists(dir / "ports" / "com4"));
}

TEST_F(TcpHost, OneConnectionAtATimeAndAHangUpTurnsConnectionsAway) {
    Client first(host->netAddress(0));
    ASSERT_TRUE(first.connected());
    first.send("?");
    EXPECT_EQ(first.read(2000, 7), "DEV12\r\n");

    Client second(host->netAddress(0));
    second.read(500);
    EXPECT_TRUE(second.closed) << "a second connection to a busy line was kept";

    host->hangUp(0);
    first.read(2000);
    EXPECT_TRUE(first.closed) << "the hang-up left the connection up";
    Client whileDown(host->netAddress(0));
    whileDown.read(500);
    EXPECT_TRUE(whileDown.closed);

    host->comeBack(0);
    ASSERT_TRUE([&] {
        for (int i = 0; i < 500 && host->hungUp(0); ++i) ::usleep(10000); // 5 s at most
        return !host->hungUp(0);
    }());
    Client again(host->netAddress(0));
    again.send("?");
    EXPECT_EQ(again.read(2000, 7), "DEV12\r\n");
}

TEST(TcpHostOptions, AnAddressThatIsNoNumericIPv4IsRefused) {
    HostOptions o;
    o.serve = Serve::Rfc2217;
    o.listenAddress = "localhost";
    EXPECT_THROW(UnitHost host(o), std::system_error);
}

} // namespace
} // namespace brv::sim
