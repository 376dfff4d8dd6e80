// The one line thread of an event loop: every local and network line is
// read by it, and what sixteen busy lines receive reaches the
// user-interface thread in order, complete, in one hand-over per beat.

#include "device/com_port.h"
#include "device/line_poller.h"
#include "device/net_port.h"
#include "device/steady_event_loop.h"
#include "sim/pseudo_terminal.h"
#include "tests/support/loopback_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace brv {
namespace {

using namespace std::chrono_literals;

// A real loop that counts the work handed to it from other threads.
class CountingLoop final : public EventLoop {
public:
    std::unique_ptr<Timer> createTimer(std::function<void()> onTick) override {
        return inner.createTimer(std::move(onTick));
    }
    void post(std::function<void()> fn) override {
        ++posts;
        inner.post(std::move(fn));
    }
    SteadyEventLoop inner;
    std::atomic<int> posts{0};
};

// Byte i of line k's stream: differs between lines and runs through all
// values (line ends among them), so a lost, doubled or swapped byte shows.
char streamByte(int k, std::size_t i) { return static_cast<char>((i * 7 + static_cast<std::size_t>(k) * 31) % 256); }

std::string stream(int k, std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = streamByte(k, i);
    return s;
}

// Writes the stream of line k in pieces at the line's pace, waiting (not
// dropping) when the line is full.
void writeStream(int fd, const std::string& bytes, std::size_t piece, std::chrono::milliseconds every) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t w = ::write(fd, bytes.data() + sent, std::min(piece, bytes.size() - sent));
        if (w > 0) {
            sent += static_cast<std::size_t>(w);
            std::this_thread::sleep_for(every);
        } else if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 20);
        } else {
            return;
        }
    }
}

std::size_t threadCount() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

struct Line {
    PseudoTerminal pty;
    std::unique_ptr<TComPort> port;
    std::string got;
};

std::vector<std::unique_ptr<Line>> openLines(EventLoop& loop, int count) {
    std::vector<std::unique_ptr<Line>> lines;
    for (int k = 0; k < count; ++k) {
        auto& line = *lines.emplace_back(std::make_unique<Line>());
        line.port = std::make_unique<TComPort>(loop, [&line](const std::string&) { return line.pty.slavePath(); });
        line.port->setPort("COM" + std::to_string(k + 1));
        line.port->setReceiveMode(TReceiveMode::rmRAW);
        line.port->ReceiveCallBack = [&line](const std::string& data) { line.got += data; };
        line.port->Open();
    }
    return lines;
}

TEST(LinePollerIo, SixteenBusyLinesArriveInOrderCompleteInOneHandOverPerBeat) {
    constexpr int kLines = 16;
    constexpr std::size_t kPerLine = 1500; // 5 bytes every 3 ms: about 0.9 s of a busy line
    CountingLoop loop;
    auto lines = openLines(loop, kLines);
    loop.inner.runFor(50);

    const int postsBefore = loop.posts.load();
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> writers;
    for (int k = 0; k < kLines; ++k)
        writers.emplace_back(writeStream, lines[k]->pty.masterFd(), stream(k, kPerLine), 5, 3ms);
    const bool all = loop.inner.runUntil(
        [&] { return std::all_of(lines.begin(), lines.end(), [](auto& l) { return l->got.size() >= kPerLine; }); },
        10000);
    const auto elapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    for (auto& w : writers) w.join();
    ASSERT_TRUE(all);
    for (int k = 0; k < kLines; ++k) EXPECT_TRUE(lines[k]->got == stream(k, kPerLine)) << "line " << k + 1;

    // One hand-over for all sixteen lines per beat, and one for the beat
    // the streams began and ended in.
    const int handOvers = loop.posts.load() - postsBefore;
    EXPECT_LE(handOvers, elapsedMs / LinePoller::kBeatMs + 2) << "over " << elapsedMs << " ms";
}

TEST(LinePollerIo, EveryLocalAndNetworkLineIsReadByOneThreadThatEndsWithTheLast) {
    SteadyEventLoop loop;
    // A sanitizer's runtime starts a helper thread with the first thread.
    std::thread([] {}).join();
    const std::size_t before = threadCount();
    test::LoopbackServer server;
    NetAddress address;
    address.host = "127.0.0.1";
    address.port = server.port();
    NetPort net(loop, address);
    std::string netGot;
    net.ReceiveCallBack = [&](const std::string& data) { netGot += data; };
    net.Open();
    auto lines = openLines(loop, 16);
    EXPECT_EQ(threadCount(), before + 1);

    ASSERT_TRUE(server.accept(2000));
    server.write("DEV12\r\n");
    for (auto& l : lines) ASSERT_EQ(::write(l->pty.masterFd(), "DEV12\r\n", 7), 7);
    EXPECT_TRUE(loop.runUntil(
        [&] {
            return netGot.size() >= 7 &&
                   std::all_of(lines.begin(), lines.end(), [](auto& l) { return l->got.size() >= 7; });
        },
        2000));
    EXPECT_EQ(netGot, "DEV12\r\n");

    for (auto& l : lines) l->port->Close();
    EXPECT_EQ(threadCount(), before + 1) << "the network line still needs the thread";
    net.Close();
    EXPECT_EQ(threadCount(), before);
}

} // namespace
} // namespace brv
