// Latency of the switching desk on sixteen selected units, each link on a
// real TComPort over a pseudo-terminal whose far side this program plays:
//
// - BM_ClickToLastByte: from a click on an input button to the
//   last byte of the preview command ("3c") read on the sixteenth line;
// - BM_ReportToRepaint: from one unit's reply line ("ch5" CR LF) written on
//   its line to the paint of the input button that turned green.
//
// Counters: median and 99th percentile in ms, and the wire time of a
// two-byte command at 9600 baud (10 bits a byte) for comparison.

#include "app/qt_event_loop.h"
#include "bench/gui_bench_support.h"
#include "control/facade_fan_out.h"
#include "control/settings_surface.h"
#include "control/switching_desk.h"
#include "device/com_port.h"
#include "device/unit_facade.h"
#include "device/unit_link.h"
#include "sim/pseudo_terminal.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace brv;
using Clock = std::chrono::steady_clock;

constexpr int kUnits = 16;
constexpr double kTwoByteWireMs = 2 * 10.0 / 9.6;

// The units' side of the sixteen lines: answers every probe "?" with DEV12
// (the dump asked by "#" is empty), and stamps each preview command's
// closing 'c' as it arrives.
class FarSide {
public:
    explicit FarSide(std::vector<std::unique_ptr<PseudoTerminal>>& lines) : lines_(lines) {
        thread_ = std::thread([this] { run(); });
    }
    ~FarSide() {
        stop_ = true;
        thread_.join();
    }
    int commands(int k) const { return commands_[static_cast<std::size_t>(k)].load(); }
    Clock::time_point lastCommand(int k) const {
        return Clock::time_point(Clock::duration(stamps_[static_cast<std::size_t>(k)].load()));
    }
    void reply(int k, const std::string& line) {
        [[maybe_unused]] auto n = ::write(lines_[static_cast<std::size_t>(k)]->masterFd(), line.data(), line.size());
    }

private:
    std::vector<std::unique_ptr<PseudoTerminal>>& lines_;
    std::array<std::atomic<int>, kUnits> commands_{};
    std::array<std::atomic<Clock::rep>, kUnits> stamps_{};
    std::atomic<bool> stop_{false};
    std::thread thread_;

    void run() {
        std::vector<pollfd> fds;
        for (auto& l : lines_) fds.push_back({l->masterFd(), POLLIN, 0});
        char buf[256];
        while (!stop_) {
            if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
            for (std::size_t k = 0; k < fds.size(); ++k) {
                if (!(fds[k].revents & POLLIN)) continue;
                const ssize_t n = ::read(fds[k].fd, buf, sizeof buf);
                const auto now = Clock::now().time_since_epoch().count();
                for (ssize_t i = 0; i < n; ++i) {
                    if (buf[i] == '?') reply(static_cast<int>(k), "DEV12\r\n");
                    if (buf[i] == 'c') {
                        stamps_[k] = now;
                        ++commands_[k];
                    }
                }
            }
        }
    }
};

// Records the first paint of a widget after it is armed.
class PaintWatch final : public QObject {
public:
    bool armed = false;
    Clock::time_point painted;
    bool eventFilter(QObject*, QEvent* e) override {
        if (armed && e->type() == QEvent::Paint) {
            painted = Clock::now();
            armed = false;
        }
        return false;
    }
};

struct Bench {
    QObject context;
    QtEventLoop loop{&context};
    std::vector<std::unique_ptr<PseudoTerminal>> lines;
    std::vector<std::unique_ptr<Tlvx7340r>> links;
    TMultiLvx7340r facade;
    TFacadeFanOut fanOut{facade};
    TSwitchingDesk::InputLabels labels;
    QtDialogs dialogs;
    std::unique_ptr<TSettingsSurface> surface;
    std::unique_ptr<FarSide> far;
    bool ok = false;

    static bool runUntil(const std::function<bool()>& done, int ms) { return bench::runEventLoopUntil(done, ms); }

    Bench() {
        for (int k = 0; k < kUnits; ++k) lines.push_back(std::make_unique<PseudoTerminal>());
        far = std::make_unique<FarSide>(lines);
        for (int k = 0; k < kUnits; ++k) {
            const std::string path = lines[static_cast<std::size_t>(k)]->slavePath();
            auto port = std::make_unique<TComPort>(loop, [path](const std::string&) { return path; });
            links.push_back(std::make_unique<Tlvx7340r>(loop, std::move(port)));
            links.back()->setTag(k + 1);
            links.back()->setPortName("COM" + std::to_string(k + 1));
        }
        for (int n = 0; n < TSwitchingDesk::kInputs; ++n) labels[static_cast<std::size_t>(n)] = QString::number(n);
        surface = std::make_unique<TSettingsSurface>(facade, labels, dialogs);
        surface->connectTo({[this](Reg r, TLvxNotifyEvent h) { fanOut.onFacadeChange(r, std::move(h)); },
                            [](std::function<void()>) {}});
        surface->show();
        auto allReady = [this] { return std::all_of(links.begin(), links.end(), [](auto& l) { return l->Ready(); }); };
        if (!runUntil(allReady, 20000)) return;
        for (auto& l : links) facade.AddUnit(l.get());
        runUntil([] { return false; }, 700); // the sixteen empty dumps end
        ok = allReady();
    }

    ~Bench() {
        facade.RemoveAllUnits();
        surface.reset();
        links.clear();
        far.reset();
    }
};

void report(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["wire_2B_9600_ms"] = kTwoByteWireMs;
}

void BM_ClickToLastByte(benchmark::State& state) {
    Bench b;
    if (!b.ok) {
        state.SkipWithError("the links did not reach Ready");
        return;
    }
    QToolButton* button = b.surface->desk()->inputButton(3);
    std::vector<double> ms;
    for (auto _ : state) {
        std::array<int, kUnits> before{};
        for (int k = 0; k < kUnits; ++k) before[static_cast<std::size_t>(k)] = b.far->commands(k);
        const auto t0 = Clock::now();
        button->click(); // what a mouse release on the button runs
        const bool all = b.runUntil(
            [&] {
                for (int k = 0; k < kUnits; ++k)
                    if (b.far->commands(k) <= before[static_cast<std::size_t>(k)]) return false;
                return true;
            },
            2000);
        if (!all) {
            state.SkipWithError("a command did not arrive");
            break;
        }
        Clock::time_point last = t0;
        for (int k = 0; k < kUnits; ++k) last = std::max(last, b.far->lastCommand(k));
        const std::chrono::duration<double> d = last - t0;
        state.SetIterationTime(d.count());
        ms.push_back(d.count() * 1000);
    }
    report(state, ms);
}

void BM_ReportToRepaint(benchmark::State& state) {
    Bench b;
    if (!b.ok) {
        state.SkipWithError("the links did not reach Ready");
        return;
    }
    TSwitchingDesk* desk = b.surface->desk();
    PaintWatch watch[2];
    desk->inputButton(5)->installEventFilter(&watch[0]);
    desk->inputButton(6)->installEventFilter(&watch[1]);
    std::vector<double> ms;
    int turn = 0;
    for (auto _ : state) {
        // Alternate the preview between inputs 5 and 6 on unit 1, so that
        // each report turns a different button green.
        PaintWatch& w = watch[turn];
        const std::string line = turn == 0 ? "ch5\r\n" : "ch6\r\n";
        turn ^= 1;
        w.armed = true;
        const auto t0 = Clock::now();
        b.far->reply(0, line);
        if (!b.runUntil([&] { return !w.armed; }, 2000)) {
            state.SkipWithError("no repaint");
            break;
        }
        const std::chrono::duration<double> d = w.painted - t0;
        state.SetIterationTime(d.count());
        ms.push_back(d.count() * 1000);
    }
    report(state, ms);
}

BENCHMARK(BM_ClickToLastByte)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportToRepaint)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);

} // namespace
