#include "sim/unit_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace brv::sim {
namespace {

using Clock = std::chrono::steady_clock;

// The program's side of one line: opened through the link name as the
// program opens a port.
class ProgramEnd {
public:
    explicit ProgramEnd(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0) return;
        termios t{};
        tcgetattr(fd_, &t);
        cfmakeraw(&t);
        tcsetattr(fd_, TCSANOW, &t);
    }
    ~ProgramEnd() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    void send(const std::string& s) { ASSERT_EQ(::write(fd_, s.data(), s.size()), static_cast<ssize_t>(s.size())); }

    // Reads until text ends with want, or the time runs out.
    std::string readUntil(const std::string& want, int timeoutMs = 3000) {
        std::string got;
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!got.ends_with(want) && Clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            if (p.revents & (POLLHUP | POLLERR)) break;
            char buf[256];
            const auto n = ::read(fd_, buf, sizeof buf);
            if (n > 0) got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }
    // Whether the far end has hung up, within the time given.
    bool seesHangUp(int timeoutMs = 2000) {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0 && (p.revents & (POLLHUP | POLLERR))) return true;
            char buf[256];
            while (::read(fd_, buf, sizeof buf) > 0) {
            }
        }
        return false;
    }

private:
    int fd_ = -1;
};

class HostTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        char tmpl[] = "/tmp/brv-sim-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    HostOptions options(int first, int count) {
        HostOptions o;
        o.dir = dir.string();
        o.first = first;
        o.count = count;
        return o;
    }
};

TEST_F(HostTest, UnitsAnswerBehindTheirLinkNames) {
    UnitHost host(options(5, 3));
    host.start();
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(host.linkPath(k), (dir / ("com" + std::to_string(5 + k))).string());
        EXPECT_EQ(host.portName(k), "COM" + std::to_string(5 + k));
        ProgramEnd end(host.linkPath(k));
        ASSERT_TRUE(end.ok()) << host.linkPath(k);
        end.send("?");
        EXPECT_EQ(end.readUntil("DEV12\r\n"), "DEV12\r\n");
        end.send("140B");
        EXPECT_EQ(end.readUntil("BRG140\r\n"), "BRG140\r\n");
    }
    std::uint32_t brightness = 0, id0 = 0, id1 = 0;
    host.withUnit(2, [&](EmulatedUnit& u) { brightness = u.value(Reg::BRGTM); });
    host.withUnit(0, [&](EmulatedUnit& u) { id0 = u.value(Reg::VERI); });
    host.withUnit(1, [&](EmulatedUnit& u) { id1 = u.value(Reg::VERI); });
    EXPECT_EQ(brightness, 140u);
    EXPECT_NE(id0, id1); // units are told apart by their identifiers
}

TEST_F(HostTest, HangUpIsSeenAndAComeBackIsReopenedByName) {
    UnitHost host(options(1, 1));
    host.start();
    {
        ProgramEnd end(host.linkPath(0));
        ASSERT_TRUE(end.ok());
        host.hangUp(0);
        EXPECT_TRUE(end.seesHangUp());
        EXPECT_TRUE(host.hungUp(0));
    }
    host.comeBack(0);
    for (int i = 0; i < 1000 && host.hungUp(0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // 5 s at most
    ProgramEnd again(host.linkPath(0));
    ASSERT_TRUE(again.ok());
    again.send("?");
    EXPECT_EQ(again.readUntil("DEV12\r\n"), "DEV12\r\n");
}

TEST_F(HostTest, UnitAskedToHangUpDoesSoAndComesBack) {
    auto o = options(1, 1);
    o.unit.faults.hangUpAfterMs = 100;
    o.unit.faults.comeBackAfterMs = 200;
    UnitHost host(o);
    ProgramEnd end(host.linkPath(0));
    ASSERT_TRUE(end.ok());
    host.start();
    EXPECT_TRUE(end.seesHangUp());
    bool back = false;
    for (int i = 0; i < 1000 && !back; ++i) { // 5 s at most
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        back = !host.hungUp(0);
    }
    ASSERT_TRUE(back);
    ProgramEnd again(host.linkPath(0));
    ASSERT_TRUE(again.ok());
    again.send("?");
    EXPECT_EQ(again.readUntil("DEV12\r\n"), "DEV12\r\n");
}

TEST_F(HostTest, FaultsGoOnlyToTheNamedPorts) {
    auto o = options(1, 2);
    o.unit.faults.silent = true;
    o.faultPorts = {2};
    UnitHost host(o);
    host.start();
    ProgramEnd quiet(host.linkPath(1)), normal(host.linkPath(0));
    quiet.send("?");
    normal.send("?");
    EXPECT_EQ(normal.readUntil("DEV12\r\n"), "DEV12\r\n");
    EXPECT_EQ(quiet.readUntil("\n", 300), "");
}

TEST_F(HostTest, StopsPromptlyAndRemovesItsLinks) {
    const auto link = (dir / "com3").string();
    {
        auto o = options(3, 4);
        o.unit.pace = 9600;
        UnitHost host(o);
        host.start();
        ProgramEnd end(link);
        end.send("#\r\n"); // a dump in progress does not hold the stop up
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto t0 = Clock::now();
        host.stop();
        EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(500));
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        host.start(); // and runs again
        end.send("?");
        EXPECT_TRUE(end.readUntil("DEV12\r\n").ends_with("DEV12\r\n"));
    }
    EXPECT_FALSE(std::filesystem::is_symlink(link));
}

} // namespace
} // namespace brv::sim
