// The remote interfaces under a flood: a second thread sends OSC datagrams
// (half of them malformed) to the OSC port as fast as loopback takes them,
// while the program's event loop runs a 10 ms timer. The lateness of that
// timer is what a flood costs the window (counters p50_ms, p99_ms, max_ms);
// also how many datagrams were read (read) and dropped as malformed
// (dropped), and how long an HTTP state request took during the flood
// (http_ms). The benchmark waits in the Qt event loop, as the program does.
#include "app/qt_event_loop.h"
#include "app/remote_access.h"
#include "app/remote_http_server.h"
#include "app/remote_osc_server.h"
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

void flood(quint16 port, std::atomic<bool>& done) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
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

void BM_OscFloodLatency(benchmark::State& state) {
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
    for (auto _ : state) {
        std::atomic<bool> done{false};
        late.clear();
        QEventLoop wait;
        QElapsedTimer clock;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        double due = 10;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const double now = clock.nsecsElapsed() / 1e6;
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
            client.write("GET /api/state HTTP/1.1\r\nHost: x\r\n\r\n");
        });
        QObject::connect(&client, &QTcpSocket::disconnected, [&] { httpMs = httpClock.nsecsElapsed() / 1e6; });
        clock.start();
        tick.start(10);
        std::thread sender(flood, osc.port(), std::ref(done));
        wait.exec();
        sender.join();
        QTimer::singleShot(200, &wait, &QEventLoop::quit); // the rest of the datagrams and the answer
        wait.exec();
    }
    std::sort(late.begin(), late.end());
    auto at = [&](double q) { return late.empty() ? 0.0 : late[static_cast<std::size_t>(q * (late.size() - 1))]; };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = late.empty() ? 0.0 : late.back();
    state.counters["dropped"] = static_cast<double>(osc.dropped());
    state.counters["http_ms"] = httpMs;
}

BENCHMARK(BM_OscFloodLatency)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
