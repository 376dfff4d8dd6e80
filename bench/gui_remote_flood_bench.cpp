// The remote interfaces under a flood, while the program's event loop runs a
// 10 ms timer: the lateness of that timer is what a flood costs the window
// (counters p50_ms, p99_ms, max_ms); also how many datagrams or messages
// were dropped (dropped), and how long an HTTP state request took during the
// flood (http_ms). Two floods from a second thread: OSC datagrams (half of
// them malformed) as fast as loopback takes them; and bundles of 2,000
// "/brelvana/state" messages, 50 a second for two seconds, where the replies
// the flooder gets back (replies) tell whether the server amplifies. The
// benchmark waits in the Qt event loop, as the program does.
#include "app/qt_event_loop.h"
#include "app/remote/remote_access.h"
#include "app/remote/remote_http_server.h"
#include "app/remote/remote_osc_server.h"
#include "remote/osc_packet.h"
#include "remote/remote_hub.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace brv;

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "gui_remote_flood_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// A surface that takes every command: the cost measured is the servers'.
class IdleSurface final : public remote::RemoteSurface {
public:
    remote::Outcome execute(const remote::RemoteCommand&) override { return remote::Outcome::done(); }
    remote::RemoteState state() const override {
        remote::RemoteState s;
        s.units.resize(16);
        return s;
    }
};

constexpr int kDatagrams = 100000;
constexpr int kBundleMessages = 2000;
constexpr int kBundlesPerSecond = 50;
constexpr int kBundles = 2 * kBundlesPerSecond;

sockaddr_in loopback(quint16 port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return to;
}

void flood(quint16 port, std::atomic<bool>& done, std::atomic<long>&) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in to = loopback(port);
    const auto good = remote::encodeOscMessage("/brelvana/preview", {remote::OscArg{'i', 3, 0, {}}});
    const std::vector<std::uint8_t> junk(256, 'x');
    for (int i = 0; i < kDatagrams; ++i) {
        const auto& d = i % 2 ? junk : good;
        ::sendto(fd, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (i % 256 == 0) std::this_thread::yield();
    }
    ::close(fd);
    done = true;
}

std::vector<std::uint8_t> stateBundle() {
    const auto message = remote::encodeOscMessage("/brelvana/state", {});
    std::vector<std::uint8_t> b = {'#', 'b', 'u', 'n', 'd', 'l', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i < kBundleMessages; ++i) {
        const auto n = static_cast<std::uint32_t>(message.size());
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(n >> shift));
        b.insert(b.end(), message.begin(), message.end());
    }
    return b;
}

void bundleFlood(quint16 port, std::atomic<bool>& done, std::atomic<long>& replies) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    const sockaddr_in to = loopback(port);
    const std::vector<std::uint8_t> bundle = stateBundle();
    std::vector<char> answer(65536);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBundles; ++i) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(1000 * i / kBundlesPerSecond));
        ::sendto(fd, bundle.data(), bundle.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        while (::recv(fd, answer.data(), answer.size(), 0) > 0) ++replies;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    while (::recv(fd, answer.data(), answer.size(), 0) > 0) ++replies;
    ::close(fd);
    done = true;
}

using Flood = void (*)(quint16 port, std::atomic<bool>& done, std::atomic<long>& replies);

void runFlood(benchmark::State& state, Flood send) {
    QCoreApplication& app = application();
    QtEventLoop loop(&app);
    IdleSurface surface;
    remote::RemoteHub hub(loop, surface);
    QTemporaryDir folder;
    RemoteAccess access(folder.path(), false);
    RemoteOscServer osc(hub, access);
    RemoteHttpServer http(hub, access);
    osc.listen(QHostAddress::LocalHost, 0);
    http.listen(QHostAddress::LocalHost, 0);
    std::vector<double> late;
    double httpMs = 0;
    std::atomic<long> replies{0};
    for (auto _ : state) {
        std::atomic<bool> done{false};
        late.clear();
        QEventLoop wait;
        QElapsedTimer clock;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        double due = 10;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const double now = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            late.push_back(std::max(0.0, now - due));
            due = now + 10;
            if (done) wait.quit();
        });
        // One state request in the middle of the flood.
        QTcpSocket client;
        QElapsedTimer httpClock;
        QTimer::singleShot(50, [&] {
            httpClock.start();
            client.connectToHost(QHostAddress::LocalHost, http.port());
            client.write("GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        });
        QObject::connect(&client, &QTcpSocket::disconnected,
                         [&] { httpMs = static_cast<double>(httpClock.nsecsElapsed()) / 1e6; });
        clock.start();
        tick.start(10);
        std::thread sender(send, osc.port(), std::ref(done), std::ref(replies));
        wait.exec();
        sender.join();
        QTimer::singleShot(200, &wait, &QEventLoop::quit); // the rest of the datagrams and the answer
        wait.exec();
    }
    std::sort(late.begin(), late.end());
    auto at = [&](double q) {
        return late.empty() ? 0.0 : late[static_cast<std::size_t>(q * static_cast<double>(late.size() - 1))];
    };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = late.empty() ? 0.0 : late.back();
    state.counters["dropped"] = static_cast<double>(osc.dropped());
    state.counters["http_ms"] = httpMs;
    state.counters["replies"] = static_cast<double>(replies);
}

void BM_OscFloodLatency(benchmark::State& state) { runFlood(state, flood); }
void BM_OscBundleFloodLatency(benchmark::State& state) { runFlood(state, bundleFlood); }

BENCHMARK(BM_OscFloodLatency)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OscBundleFloodLatency)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
