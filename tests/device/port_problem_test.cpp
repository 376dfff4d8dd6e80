// What the operator reads when a port does not work.

#include "device/port_problem.h"

#include "tests/model/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace brv {
namespace {

TEST(PortProblem, EveryFailureHasABriefFormAndARemedy) {
    struct Case {
        PortProblem problem;
        const char* brief;
        const char* detail;
    };
    const Case cases[] = {
        {deviceProblem(EACCES, "/dev/ttyS4"), "no permission", "permission denied: add the user to the dialout group"},
        {deviceProblem(EPERM, "/dev/ttyS4"), "no permission", "permission denied: add the user to the dialout group"},
        {deviceProblem(EBUSY, "/nonexistent"), "in use", "in use by another program"},
        {deviceProblem(ENOENT, "/dev/ttyUSB7"), "no device", "no such device: /dev/ttyUSB7"},
        {deviceProblem(EIO, "/dev/ttyS9"), "no device", "no such device: /dev/ttyS9"},
        {deviceProblem(ENXIO, ""), "no device", "no such device"},
        {deviceProblem(EMFILE, "/dev/ttyS0"), "cannot open", "Too many open files"},
        {heldBy(0), "in use", "in use by another program"},
        {networkProblem(ECONNREFUSED, "srv:4001 (192.0.2.7:4001)"), "refused",
         "network: refused by srv:4001 (192.0.2.7:4001)"},
        {networkProblem(ETIMEDOUT, "192.0.2.7:4001"), "timed out", "network: timed out reaching 192.0.2.7:4001"},
        {networkProblem(0, "192.0.2.7:4001"), "closed", "network: connection closed by 192.0.2.7:4001"},
        {networkProblem(EHOSTUNREACH, "192.0.2.7:4001"), "unreachable", "network: no route to 192.0.2.7:4001"},
        {lookupProblem("srv", "Name or service not known"), "unknown host",
         "network: cannot resolve srv: Name or service not known"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.problem.brief, c.brief) << c.detail;
        EXPECT_EQ(c.problem.detail, c.detail);
    }
    EXPECT_EQ(problemLine(3, "COM7", heldBy(0)), "unit 3 (COM7): in use by another program");
    EXPECT_EQ(problemLine(3, "COM7", {}), "unit 3 (COM7): the port works again");
}

TEST(PortProblem, ABusyFileNamesTheProcessThatHoldsItsLock) {
    test::TempFolder folder;
    const std::string file = folder.file("device");
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(flockHolder(file), 0) << "not locked yet";
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_EQ(flockHolder(file), ::getpid());
    const std::string name = processName(::getpid());
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(deviceProblem(EWOULDBLOCK, file).detail,
              "in use by " + name + " (PID " + std::to_string(::getpid()) + ")");
    ::close(fd);
    EXPECT_EQ(flockHolder(file), 0);
}

} // namespace
} // namespace brv
