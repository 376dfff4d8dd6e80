// The receive path of real ports over pseudo-terminals while the
// user-interface thread stalls: the port threads read on into their bounded
// buffers, and every byte arrives once, in order.

#include "device/com_port.h"
#include "device/steady_event_loop.h"
#include "sim/pseudo_terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace brv {
namespace {

using namespace std::chrono_literals;

// Byte i of line k's stream: differs between lines and runs through all
// values, so a lost, doubled or swapped byte shows.
char streamByte(int k, std::size_t i) { return static_cast<char>((i * 7 + static_cast<std::size_t>(k) * 31) % 256); }

std::string expectedStream(int k, std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = streamByte(k, i);
    return s;
}

// Writes line k's stream to its far side: `piece` bytes every `every`,
// waiting (not dropping) when the line is full.
void writeStream(int fd, int k, std::size_t total, std::size_t piece, std::chrono::milliseconds every) {
    std::size_t sent = 0;
    while (sent < total) {
        std::string chunk;
        for (std::size_t i = 0; i < piece && sent + i < total; ++i) chunk += streamByte(k, sent + i);
        std::size_t done = 0;
        while (done < chunk.size()) {
            const ssize_t w = ::write(fd, chunk.data() + done, chunk.size() - done);
            if (w > 0) {
                done += static_cast<std::size_t>(w);
            } else if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 20);
            } else {
                return;
            }
        }
        sent += chunk.size();
        if (every.count() > 0) std::this_thread::sleep_for(every);
    }
}

struct Line {
    PseudoTerminal pty;
    std::unique_ptr<TComPort> port;
    std::string got;
};

class ReceiveStallIoTest : public ::testing::Test {
protected:
    void open(int count) {
        for (int k = 0; k < count; ++k) {
            auto& line = *lines.emplace_back(std::make_unique<Line>());
            line.port = std::make_unique<TComPort>(loop, [&line](const std::string&) { return line.pty.slavePath(); });
            line.port->setPort("COM" + std::to_string(k + 1));
            line.port->setReceiveMode(TReceiveMode::rmRAW);
            line.port->ReceiveCallBack = [&line](const std::string& data) { line.got += data; };
            line.port->Open();
        }
    }
    // Stalls the user-interface thread for ms, sampling every port's
    // waiting bytes meanwhile; returns the largest total seen and checks the
    // bound on each port.
    std::size_t stall(int ms) {
        std::size_t most = 0;
        loop.post([&] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            while (std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(25ms);
                std::size_t total = 0;
                for (auto& l : lines) {
                    EXPECT_LE(l->port->receivedWaiting(), TCommThread::kMaxReceived);
                    total += l->port->receivedWaiting();
                }
                most = std::max(most, total);
            }
        });
        loop.runFor(1);
        return most;
    }
    bool received(std::size_t perLine, int timeoutMs) {
        return loop.runUntil(
            [&] { return std::all_of(lines.begin(), lines.end(), [&](auto& l) { return l->got.size() >= perLine; }); },
            timeoutMs);
    }

    SteadyEventLoop loop;
    std::vector<std::unique_ptr<Line>> lines;
};

TEST_F(ReceiveStallIoTest, AStalledWindowLosesNoByteAndThePortsReadOn) {
    constexpr int kLines = 16;
    constexpr std::size_t kPerLine = 4000; // 40 bytes every 10 ms for a second
    open(kLines);
    std::vector<std::thread> writers;
    for (int k = 0; k < kLines; ++k) writers.emplace_back(writeStream, lines[k]->pty.masterFd(), k, kPerLine, 40, 10ms);
    loop.runFor(200);
    const std::size_t waitingDuringStall = stall(500);
    EXPECT_GT(waitingDuringStall, 16u * 40 * 20) << "the port threads stopped reading while the window stalled";
    for (auto& w : writers) w.join();
    ASSERT_TRUE(received(kPerLine, 5000));
    for (int k = 0; k < kLines; ++k) EXPECT_TRUE(lines[k]->got == expectedStream(k, kPerLine)) << "line " << k + 1;
}

TEST_F(ReceiveStallIoTest, PastItsBoundAPortStopsReadingAndLosesNothing) {
    constexpr std::size_t kTotal = 3 * TCommThread::kMaxReceived;
    open(1);
    std::thread writer(writeStream, lines[0]->pty.masterFd(), 0, kTotal, 4096, 0ms);
    const std::size_t most = stall(400);
    EXPECT_EQ(most, TCommThread::kMaxReceived) << "the buffer fills up to its bound and no further";
    ASSERT_TRUE(received(kTotal, 10000));
    writer.join();
    EXPECT_TRUE(lines[0]->got == expectedStream(0, kTotal));
}

} // namespace
} // namespace brv
