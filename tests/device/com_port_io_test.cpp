#include "device/com_error.h"
#include "device/com_port.h"
#include "device/steady_event_loop.h"
#include "sim/pseudo_terminal.h"
#include "tests/support/cpu_time.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace brv {
namespace {

using namespace std::chrono_literals;
using test::cpuSeconds;

// Reads the far side until total bytes came or timeoutMs passed.
std::string readFar(int fd, std::size_t total, int timeoutMs) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[4096];
    while (got.size() < total && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

void writeFar(int fd, const std::string& bytes) {
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

termios lineOf(const PseudoTerminal& pty) {
    // On the far side of a pseudo-terminal, tcgetattr reads the program
    // side's settings.
    termios t{};
    EXPECT_EQ(::tcgetattr(pty.masterFd(), &t), 0);
    return t;
}

class ComPortIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        port.setPort("COM3");
        port.OnPortOpen = [this](SerialPort& sender) {
            EXPECT_EQ(&sender, &port);
            ++opens;
        };
        port.OnPortClose = [this](SerialPort& sender) {
            EXPECT_EQ(&sender, &port);
            ++closes;
        };
        port.ReceiveCallBack = [this](const std::string& data) { received.push_back(data); };
    }

    std::string joined() const {
        std::string all;
        for (const auto& r : received) all += r;
        return all;
    }

    PseudoTerminal pty;
    SteadyEventLoop loop;
    TComPort port{loop, [this](const std::string& name) { return name == "COM3" ? pty.slavePath() : "/nonexistent"; }};
    int opens = 0;
    int closes = 0;
    std::vector<std::string> received;
};

TEST(ComPortOpen, FailureNamesThePortAndTheSystemText) {
    struct Case {
        std::string path;
        int err;
    };
    char plainFile[] = "/tmp/brv-com-port-XXXXXX";
    const int plain = ::mkstemp(plainFile);
    ASSERT_GE(plain, 0);
    ::close(plain);
    const Case cases[] = {
        {"/nonexistent-brv-dir/com99", ENOENT},
        {plainFile, ENOTTY}, // opens, but is no terminal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        SteadyEventLoop loop;
        TComPort port(loop, [&](const std::string&) { return c.path; });
        port.setPort("COM99");
        int opens = 0;
        port.OnPortOpen = [&](SerialPort&) { ++opens; };
        try {
            port.Open();
            ADD_FAILURE() << "opened";
        } catch (const EComError& e) {
            EXPECT_EQ(e.what(), "TCOMPORT : cannot open COM99\r" + std::string(std::strerror(c.err)));
        }
        EXPECT_FALSE(port.Opened());
        EXPECT_EQ(opens, 0);
        port.SendString("ignored");
    }
    ::unlink(plainFile);
}

TEST_F(ComPortIoTest, OpensTheLineRawAtTheConfiguredParameters) {
    // A pseudo-terminal keeps the rate and the stop bits; it is always
    // 8 bits without parity (see the refusal test below).
    struct Case {
        std::uint32_t baud;
        TStopBit stop;
        speed_t speed;
        tcflag_t stopBits;
    };
    const Case cases[] = {
        {9600, TStopBit::sbONE, B9600, 0},
        {19200, TStopBit::snTWO, B19200, CSTOPB},
        {115200, TStopBit::sbONE5, B115200, CSTOPB},
        {300, TStopBit::sbONE, B300, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baud);
        port.setBaud(c.baud);
        port.setStopBits(c.stop);
        port.Open();
        ASSERT_TRUE(port.Opened());
        ++n;
        const termios t = lineOf(pty);
        EXPECT_EQ(::cfgetospeed(&t), c.speed);
        EXPECT_EQ(::cfgetispeed(&t), c.speed);
        EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB), CS8 | c.stopBits);
        EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
        EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | INPCK), 0u);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        port.Close();
    }
    EXPECT_EQ(opens, n);
    EXPECT_EQ(closes, n);
}

TEST_F(ComPortIoTest, LineTheDriverDoesNotTakeRefusesTheOpen) {
    struct Case {
        std::uint8_t bits;
        TParity parity;
    };
    const Case cases[] = {{7, TParity::ptNONE}, {8, TParity::ptEVEN}, {8, TParity::ptODD}, {8, TParity::ptMARK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.bits) << " bits, parity " << int(c.parity));
        port.setDataBits(c.bits);
        port.setParity(c.parity);
        try {
            port.Open();
            ADD_FAILURE() << "opened";
        } catch (const EComError& e) {
            EXPECT_EQ(e.what(), std::string("TCOMPORT : cannot open COM3\rthe driver refused these line parameters"));
        }
        EXPECT_FALSE(port.Opened());
    }
    EXPECT_EQ(opens, 0);
    // Nothing stayed open or locked.
    port.setDataBits(8);
    port.setParity(TParity::ptNONE);
    EXPECT_NO_THROW(port.Open());
}

TEST_F(ComPortIoTest, BaudWrittenWhileOpenChangesTheLiveLineAtOnce) {
    port.Open();
    port.Open(); // already open: nothing happens
    EXPECT_EQ(opens, 1);
    port.setStopBits(TStopBit::snTWO); // waits for the next Baud write
    EXPECT_EQ(lineOf(pty).c_cflag & CSTOPB, 0u);

    port.setBaud(38400);
    termios t = lineOf(pty);
    EXPECT_EQ(::cfgetospeed(&t), B38400);
    EXPECT_EQ(t.c_cflag & CSTOPB, static_cast<tcflag_t>(CSTOPB));
    EXPECT_EQ(port.Baud(), 38400u);

    // A rate the line cannot run, and parameters the driver leaves out,
    // change neither the property nor the line.
    EXPECT_THROW(port.setBaud(12345), EComError);
    port.setParity(TParity::ptEVEN);
    try {
        port.setBaud(57600);
        ADD_FAILURE() << "taken";
    } catch (const EComError& e) {
        EXPECT_EQ(e.what(),
                  std::string("TCOMPORT : cannot set the line of COM3\rthe driver refused these line parameters"));
    }
    t = lineOf(pty);
    EXPECT_EQ(::cfgetospeed(&t), B38400);
    EXPECT_EQ(port.Baud(), 38400u);
    EXPECT_TRUE(port.Opened());
}

TEST_F(ComPortIoTest, SecondOpenerIsRefusedWhileThePortIsHeld) {
    port.Open();
    {
        TComPort other(loop, [this](const std::string&) { return pty.slavePath(); });
        other.setPort("COM4");
        try {
            other.Open();
            ADD_FAILURE() << "second opener got the port";
        } catch (const EComError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("TCOMPORT : cannot open COM4\r", 0), 0u) << e.what();
        }
        EXPECT_FALSE(other.Opened());
    }
    port.SendString("still mine");
    EXPECT_EQ(readFar(pty.masterFd(), 10, 5000), "still mine");

    // Closing, and destroying an open port, give the port back.
    port.Close();
    {
        TComPort other(loop, [this](const std::string&) { return pty.slavePath(); });
        EXPECT_NO_THROW(other.Open());
        EXPECT_TRUE(other.Opened());
    }
    EXPECT_NO_THROW(port.Open());
    EXPECT_TRUE(port.Opened());
}

TEST_F(ComPortIoTest, BurstLeavesInCallOrderWhileTheFarSideReads) {
    port.Open();
    std::string expected;
    std::vector<std::string> calls;
    for (int i = 0; i < 2000; ++i) {
        std::string s(static_cast<std::size_t>(1 + (i * 131) % 120), '\0');
        for (std::size_t j = 0; j < s.size(); ++j) s[j] = static_cast<char>((i * 7 + static_cast<int>(j)) & 0xFF);
        expected += s;
        calls.push_back(std::move(s));
    }
    ASSERT_GT(expected.size(), 64u * 1024);

    std::string got;
    std::thread far([&] { got = readFar(pty.masterFd(), expected.size(), 60000); });
    for (const auto& s : calls) port.SendString(s);
    far.join();
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "bytes out of order";
}

TEST_F(ComPortIoTest, SendingDoesNotWaitForAFarSideThatIsNotReading) {
    port.Open();
    std::string expected;
    for (int i = 0; i < 64; ++i) expected += std::string(4096, static_cast<char>('A' + i % 26));
    // Far more than the terminal buffers: a blocking write would hang here.
    for (int i = 0; i < 64; ++i)
        port.SendString(std::string_view(expected).substr(static_cast<std::size_t>(i) * 4096, 4096));
    const std::string got = readFar(pty.masterFd(), expected.size(), 60000);
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
}

TEST_F(ComPortIoTest, RawModeDeliversEveryByte) {
    port.setReceiveMode(TReceiveMode::rmRAW);
    port.Open();
    writeFar(pty.masterFd(), "ch3\r\nEON");
    ASSERT_TRUE(loop.runUntil([&] { return joined().size() >= 8; }, 5000));
    writeFar(pty.masterFd(), std::string("1\r\n\0\xff", 5));
    ASSERT_TRUE(loop.runUntil([&] { return joined().size() >= 13; }, 5000));
    EXPECT_EQ(joined(), std::string("ch3\r\nEON1\r\n\0\xff", 13));
}

TEST_F(ComPortIoTest, TerminatorModeDeliversOneMessagePerArrival) {
    port.Open();
    writeFar(pty.masterFd(), "A\r\nB\r\n");
    ASSERT_TRUE(loop.runUntil([&] { return !received.empty(); }, 5000));
    loop.runFor(100);
    ASSERT_EQ(received, (std::vector<std::string>{"A\r\n"}));

    writeFar(pty.masterFd(), "C");
    ASSERT_TRUE(loop.runUntil([&] { return received.size() >= 2; }, 5000));
    EXPECT_EQ(received[1], "B\r\n");
    writeFar(pty.masterFd(), "\r\n");
    ASSERT_TRUE(loop.runUntil([&] { return received.size() >= 3; }, 5000));
    EXPECT_EQ(received[2], "C\r\n");
}

TEST_F(ComPortIoTest, NoCallbackAfterCloseEvenWithDataInFlight) {
    port.setReceiveMode(TReceiveMode::rmRAW);
    port.Open();
    writeFar(pty.masterFd(), "late");
    // The line thread has read the bytes and hands them over to the loop;
    // only this thread runs the loop, so the hand-over is still to run when
    // the port closes.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (port.receivedWaiting() < 4 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(port.receivedWaiting(), 4u);
    port.Close();
    EXPECT_FALSE(port.Opened());
    EXPECT_EQ(closes, 1);
    loop.runFor(200);
    EXPECT_TRUE(received.empty());
}

TEST_F(ComPortIoTest, HandlerMayCloseItsOwnPort) {
    port.setReceiveMode(TReceiveMode::rmRAW);
    port.ReceiveCallBack = [this](const std::string& data) {
        received.push_back(data);
        port.Close();
    };
    port.Open();
    writeFar(pty.masterFd(), "x");
    ASSERT_TRUE(loop.runUntil([&] { return !received.empty(); }, 5000));
    writeFar(pty.masterFd(), "y");
    loop.runFor(200);
    EXPECT_EQ(received, (std::vector<std::string>{"x"}));
    EXPECT_FALSE(port.Opened());
    EXPECT_EQ(closes, 1);
}

TEST_F(ComPortIoTest, HangUpIsReportedOnceWithoutSpinningAndCloseStillWorks) {
    int errors = 0;
    int losses = 0;
    port.OnError = [&](TComPort& sender) {
        EXPECT_EQ(&sender, &port);
        ++errors;
    };
    port.OnLineLost = [&](SerialPort& sender) {
        EXPECT_EQ(&sender, &port);
        EXPECT_EQ(errors, 1) << "the line error comes first";
        ++losses;
    };
    port.Open();
    pty.hangUp();
    ASSERT_TRUE(loop.runUntil([&] { return errors > 0; }, 5000));

    const double before = cpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    loop.runFor(300);
    port.SendString("into the void");
    const double cpu = cpuSeconds() - before;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    EXPECT_LT(cpu, wall / 3) << "the event thread keeps running on a dead line";
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(losses, 1);
    EXPECT_TRUE(port.Opened());

    port.Close();
    EXPECT_FALSE(port.Opened());
    EXPECT_EQ(closes, 1);
}

} // namespace
} // namespace brv
