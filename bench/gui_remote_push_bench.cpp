// From a unit's report to the WebSocket message that tells it: a unit link
// on a real TComPort over a pseudo-terminal, whose far side this program
// plays, the remote hub over the link's mirror, the HTTP server and a
// WebSocket client on loopback, all on the Qt event loop as in the program.
// Each round writes a report of a new main input ("CH5" CR LF) on the line
// and waits for the message "unit/1/main" with that value; 200 rounds at
// uneven gaps (so that they do not keep step with the hub's 100 ms scan).
//
// push:1 has the link's reports tell the hub (the program's wiring); push:0
// leaves the hub to its 100 ms scan alone. Counters: p50_ms, p99_ms, max_ms.
#include "app/qt_event_loop.h"
#include "app/remote/remote_access.h"
#include "app/remote/remote_http_server.h"
#include "device/com_port.h"
#include "device/unit_link.h"
#include "remote/remote_hub.h"
#include "sim/pseudo_terminal.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace brv;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 200;

// The remote view of one unit: its main input as the link mirrors it.
class LinkSurface final : public remote::RemoteSurface {
public:
    explicit LinkSurface(const Tlvx7340r& link) : link_(link) {}
    remote::Outcome execute(const remote::RemoteCommand&) override { return remote::Outcome::done(); }
    remote::RemoteState state() const override {
        remote::RemoteState s;
        s.units.resize(1);
        s.units[0].unit = 1;
        s.units[0].main = static_cast<int>(link_.mainChannel());
        return s;
    }

private:
    const Tlvx7340r& link_;
};

// Runs the event loop until done() turns true after a message, or ms pass.
bool waitFor(QWebSocket& client, const std::function<bool(const QString&)>& done, int ms) {
    QEventLoop wait;
    bool met = false;
    const auto c = QObject::connect(&client, &QWebSocket::textMessageReceived, &wait, [&](const QString& text) {
        if (done(text)) {
            met = true;
            wait.quit();
        }
    });
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
    QObject::disconnect(c);
    return met;
}

void BM_ReportToWebSocket(benchmark::State& state) {
    const bool push = state.range(0) != 0;
    QObject context;
    QtEventLoop loop(&context);
    PseudoTerminal pty;
    auto port = std::make_unique<TComPort>(loop, [&pty](const std::string&) { return pty.slavePath(); });
    Tlvx7340r link(loop, std::move(port));
    link.setPortName("COM1");
    LinkSurface surface(link);
    remote::RemoteHub hub(loop, surface);
    if (push) link.OnRecString = [&hub](Tlvx7340r*, int) { hub.changed(); };
    QTemporaryDir folder;
    RemoteAccess access(folder.path(), false);
    RemoteHttpServer http(hub, access);
    if (!http.listen(QHostAddress::LocalHost, 0)) return state.SkipWithError("cannot listen");

    QWebSocket client;
    client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(http.port())));
    if (!waitFor(
            client, [](const QString&) { return true; }, 5000))
        return state.SkipWithError("no WebSocket greeting");

    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        for (int i = 0; i < kRounds; ++i) {
            const int input = 1 + i % 20;
            const std::string report = "CH" + std::to_string(input) + "\r\n";
            const QString told = QStringLiteral("\"path\":\"unit/1/main\",\"value\":%1}").arg(input);
            const auto t0 = Clock::now();
            if (::write(pty.masterFd(), report.data(), report.size()) != static_cast<ssize_t>(report.size()))
                return state.SkipWithError("cannot write the report");
            if (!waitFor(
                    client, [&](const QString& text) { return text.contains(told); }, 2000))
                return state.SkipWithError("the report was not told");
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            // Uneven gaps of 17 to 53 ms.
            QEventLoop gap;
            QTimer::singleShot(17 + (i * 13) % 37, &gap, &QEventLoop::quit);
            gap.exec();
        }
    }
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) {
        return ms.empty() ? 0.0 : ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))];
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = ms.empty() ? 0.0 : ms.back();
}
BENCHMARK(BM_ReportToWebSocket)->ArgName("push")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
