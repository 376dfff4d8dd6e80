// A real port on a pseudo-terminal beside other serial programs: their lock
// files and their flock keep it closed and say who holds the device; a lock
// left by a process that is gone does not.

#include "device/com_error.h"
#include "device/com_port.h"
#include "device/steady_event_loop.h"
#include "device/uucp_lock.h"
#include "sim/pseudo_terminal.h"
#include "tests/model/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brv {
namespace {

// Another program: a child process that opens the device, takes its flock
// and waits to be killed.
class Holder {
public:
    explicit Holder(const std::string& device) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
            const char ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
            [[maybe_unused]] const auto n = ::write(ready[1], &ok, 1);
            ::pause();
            ::_exit(0);
        }
        char ok = '0';
        ::close(ready[1]);
        held_ = ::read(ready[0], &ok, 1) == 1 && ok == '1';
        ::close(ready[0]);
    }
    ~Holder() { release(); }
    void release() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
    }
    pid_t pid() const { return pid_; }
    bool held() const { return held_; }

private:
    pid_t pid_ = 0;
    bool held_ = false;
};

std::string pidText(pid_t pid) {
    char text[16];
    std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
    return text;
}

class PortLockTest : public ::testing::Test {
protected:
    PortLockTest() {
        port.setPort("COM5");
        port.setLockFolder(folder.path().string());
    }
    std::string lockFile() const { return UucpLock::fileFor(folder.path().string(), pty.slavePath()); }
    // The problem an Open raises, empty when it opens.
    PortProblem openProblem() {
        try {
            port.Open();
        } catch (const EComError& e) {
            EXPECT_FALSE(port.Opened());
            return e.problem();
        }
        return {};
    }

    SteadyEventLoop loop;
    PseudoTerminal pty;
    test::TempFolder folder;
    TComPort port{loop, [this](const std::string&) { return pty.slavePath(); }};
};

TEST_F(PortLockTest, ALockFileOfALiveProcessKeepsThePortClosedAndNamesIt) {
    const pid_t live = ::getppid();
    std::ofstream(lockFile()) << pidText(live);
    const PortProblem problem = openProblem();
    EXPECT_EQ(problem.brief, "in use");
    EXPECT_EQ(problem.detail, "in use by " + processName(live) + " (PID " + std::to_string(live) + ")");
}

TEST_F(PortLockTest, ALockFileOfAGoneProcessIsReplacedWhileThePortIsOpen) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::ofstream(lockFile()) << pidText(child);
    EXPECT_TRUE(openProblem().empty());
    ASSERT_TRUE(port.Opened());
    std::ifstream in(lockFile());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), pidText(::getpid()));
    port.Close();
    EXPECT_NE(::access(lockFile().c_str(), F_OK), 0) << "the lock goes with the close";
}

TEST_F(PortLockTest, ADeviceAnotherProcessHoldsByFlockNamesThatProcessUntilItLetsGo) {
    Holder other(pty.slavePath());
    ASSERT_TRUE(other.held());
    const PortProblem problem = openProblem();
    EXPECT_EQ(problem.brief, "in use");
    EXPECT_EQ(problem.detail, "in use by " + processName(other.pid()) + " (PID " + std::to_string(other.pid()) + ")");
    EXPECT_NE(::access(lockFile().c_str(), F_OK), 0) << "a port that did not open takes no lock";
    other.release();
    EXPECT_TRUE(openProblem().empty());
    EXPECT_TRUE(port.Opened());
}

} // namespace
} // namespace brv
