// The lock files of serial programs: whose lock counts, the file names of
// devices, taking and giving back a lock.

#include "device/uucp_lock.h"

#include "tests/model/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brv {
namespace {

// A process number that was in use and no longer is.
pid_t deadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A process that has ended and was not waited for yet (its parent is slow
// to reap it): it still has its number, but holds no device.
struct Zombie {
    pid_t pid = ::fork();
    Zombie() {
        if (pid == 0) ::_exit(0);
        for (int i = 0; i < 1000 && !ended(); ++i) ::usleep(5000); // 5 s at most
    }
    ~Zombie() {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    bool ended() const {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
    }
};

std::string ascii(pid_t pid) {
    char text[16];
    std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
    return text;
}

std::string binary(pid_t pid) {
    const std::int32_t n = pid;
    return std::string(reinterpret_cast<const char*>(&n), sizeof n);
}

void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

TEST(UucpLock, ALiveProcessHoldsTheDeviceAndAGoneOneNot) {
    test::TempFolder folder;
    const std::string lock = folder.file("LCK..ttyUSB0");
    const pid_t live = ::getppid();
    const pid_t dead = deadPid();
    const Zombie zombie;
    ASSERT_TRUE(zombie.ended());
    struct Case {
        const char* what;
        std::string bytes;
        pid_t holder; // what holder() reads
        bool taken;   // take() succeeds
    };
    const Case cases[] = {
        {"no file", "", 0, true},
        {"a live process, ten characters", ascii(live), live, false},
        {"a live process, four binary bytes", binary(live), live, false},
        {"a live process, written short", std::to_string(live) + "\n", live, false},
        {"a process that is gone", ascii(dead), 0, true},
        {"a gone process, binary", binary(dead), 0, true},
        {"a process that ended, not reaped yet", ascii(zombie.pid), 0, true},
        {"no number", "garbage\n", 0, true},
        {"this process", ascii(::getpid()), ::getpid(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(lock.c_str());
        if (!c.bytes.empty()) write(lock, c.bytes);
        EXPECT_EQ(UucpLock::holder(lock), c.holder);
        UucpLock mine;
        EXPECT_EQ(mine.take(lock), c.taken ? UucpLock::Outcome::Taken : UucpLock::Outcome::Held);
        EXPECT_EQ(read(lock), c.taken ? ascii(::getpid()) : c.bytes) << "a held lock is left as it was";
        mine.release();
        EXPECT_EQ(exists(lock), !c.taken) << "the lock goes with its release, another's stays";
    }
}

TEST(UucpLock, AFolderThatCannotBeWrittenLeavesNothingToTake) {
    UucpLock mine;
    EXPECT_EQ(mine.take("/nonexistent-lock-folder/LCK..ttyS0"), UucpLock::Outcome::NoFolder);
}

TEST(UucpLock, AReleaseLeavesALockSomeoneElseTookMeanwhile) {
    test::TempFolder folder;
    const std::string lock = folder.file("LCK..ttyS3");
    {
        UucpLock mine;
        ASSERT_EQ(mine.take(lock), UucpLock::Outcome::Taken);
        write(lock, ascii(::getppid())); // removed by hand and taken by another program
    }
    EXPECT_EQ(read(lock), ascii(::getppid()));
}

TEST(UucpLock, TheFileIsNamedAfterTheDeviceBehindItsLinks) {
    test::TempFolder folder;
    const std::string link = folder.file("com5");
    ASSERT_EQ(::symlink("/dev/null", link.c_str()), 0);
    struct Case {
        std::string device;
        std::string file;
    };
    const Case cases[] = {
        {"/dev/ttyUSB0", "/run/lock/LCK..ttyUSB0"},
        {"/dev/pts/3", "/run/lock/LCK..pts_3"},
        {link, "/run/lock/LCK..null"},
        {"/somewhere/else/ttyX", "/run/lock/LCK..ttyX"},
    };
    for (const Case& c : cases) EXPECT_EQ(UucpLock::fileFor("/run/lock", c.device), c.file) << c.device;
}

} // namespace
} // namespace brv
