// The receive path of the whole program: the window (offscreen, shown) on
// sixteen emulated units behind pseudo-terminals, the units in a process of
// their own (lumivex-sim, paced at 960 bytes per second per line) so that
// only the program's side is measured: its window thread and its line
// thread.
//
// - BM_WindowDumps/selected:S: the sixteen units send their full dumps at
//   once, with no unit selected (S=0) or with all sixteen selected by
//   "Select All" (S=1: the desk shows the selected units' reports).
//   Counters: cpu_share (CPU seconds per second of the dumps; 1.0 is one
//   whole core), wakeups_per_s (voluntary context switches of the program's
//   threads: how often one of them went to sleep and was woken), bytes
//   (received per round).
// - BM_WindowIdle/selected:S: ten seconds of sixteen connected, idle units.
//   Counters: cpu_share, wakeups_per_s.
//
// The benchmark waits in the Qt event loop, as the program does, and is
// woken by the sixteenth dump's end, not by a timer of its own.
#include "app/main_window.h"
#include "app/port_access.h"
#include "app/qt_event_loop.h"
#include "app/selection_panel.h"
#include "bench/gui_bench_support.h"
#include "device/unit_link.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <csignal>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace brv;
using Clock = std::chrono::steady_clock;

constexpr int kUnits = 16;
constexpr int kFirstPort = 5; // COM5, the default first port

struct Usage {
    double cpu = 0;
    long wakeups = 0;
};

Usage usage() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return {s(u.ru_utime) + s(u.ru_stime), u.ru_nvcsw};
}

// A port that counts what it receives and tells the end of each dump (the
// line "#0"), between the link and the program's own port.
class CountingPort final : public SerialPort {
public:
    CountingPort(std::unique_ptr<SerialPort> inner, std::size_t& bytes, std::function<void()> dumpEnded)
        : inner_(std::move(inner)), bytes_(bytes), dumpEnded_(std::move(dumpEnded)) {
        inner_->ReceiveCallBack = [this](const std::string& data) {
            bytes_ += data.size();
            for (const char c : data) {
                tail_ = (tail_ << 8) | static_cast<unsigned char>(c);
                if ((tail_ & 0xffffffu) == 0x23300du) dumpEnded_(); // "#0" CR
            }
            if (auto fn = ReceiveCallBack) fn(data);
        };
        inner_->OnPortOpen = [this](SerialPort&) {
            if (auto fn = OnPortOpen) fn(*this);
        };
        inner_->OnPortClose = [this](SerialPort&) {
            if (auto fn = OnPortClose) fn(*this);
        };
        inner_->OnLineLost = [this](SerialPort&) {
            if (auto fn = OnLineLost) fn(*this);
        };
    }
    void setPort(const std::string& name) override { inner_->setPort(name); }
    const std::string& Port() const override { return inner_->Port(); }
    bool Opened() const override { return inner_->Opened(); }
    void Open() override { inner_->Open(); }
    void Close() override { inner_->Close(); }
    void SendString(std::string_view data) override { inner_->SendString(data); }
    void setReceiveMode(TReceiveMode mode) override { inner_->setReceiveMode(mode); }

private:
    std::unique_ptr<SerialPort> inner_;
    std::size_t& bytes_;
    std::function<void()> dumpEnded_;
    std::uint32_t tail_ = 0;
};

// The window on sixteen units run by lumivex-sim.
class Rig {
public:
    Rig() {
        {
            QFile params(config_.filePath("BRV7340r.ini"));
            params.open(QIODevice::WriteOnly);
            params.write("LVX_NBR=16\r\n");
        }
        const std::string ports = std::filesystem::path(simDir_.path().toStdString()) / "ports";
        const std::vector<std::string> args{
            BRV_SIM_PROGRAM,       "--ports", ports, "--first", std::to_string(kFirstPort), "--count",
            std::to_string(kUnits)};
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&sim_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            sim_ = -1;
            return;
        }
        const auto last = std::filesystem::path(ports) / ("com" + std::to_string(kFirstPort + kUnits - 1));
        for (int i = 0; i < 500 && !std::filesystem::exists(last); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));

        TPortAccess access = comPortAccess(loop_, TPortResolver(ports));
        access.makePort = [inner = access.makePort, this] {
            return std::make_unique<CountingPort>(inner(), bytes, [this] { dumpEnded(); });
        };
        window = std::make_unique<Tmainfich>(loop_, dialogs_, config_.path(), access);
        window->show();
    }
    ~Rig() {
        if (window) window->close();
        window.reset();
        if (sim_ > 0) {
            ::kill(sim_, SIGTERM);
            ::waitpid(sim_, nullptr, 0);
        }
    }

    bool allReady(int timeoutMs) {
        return bench::runEventLoopUntil(
            [&] {
                for (int i = 1; i <= kUnits; ++i)
                    if (!window->unit(i) || !window->unit(i)->Ready()) return false;
                return true;
            },
            timeoutMs);
    }

    // Runs the event loop until `ends` more dumps have ended.
    bool waitForDumps(int ends, int timeoutMs) {
        QEventLoop wait;
        wanted_ = ends;
        waiting_ = &wait;
        QTimer::singleShot(timeoutMs, &wait, &QEventLoop::quit);
        if (wanted_ > 0) wait.exec();
        waiting_ = nullptr;
        return wanted_ <= 0;
    }

    void runFor(int ms) {
        QEventLoop wait;
        QTimer::singleShot(ms, &wait, &QEventLoop::quit);
        wait.exec();
    }

    std::unique_ptr<Tmainfich> window;
    std::size_t bytes = 0;

private:
    void dumpEnded() {
        if (--wanted_ <= 0 && waiting_) waiting_->quit();
    }

    QTemporaryDir config_, simDir_;
    QObject context_;
    QtEventLoop loop_{&context_};
    QtDialogs dialogs_;
    pid_t sim_ = -1;
    int wanted_ = 0;
    QEventLoop* waiting_ = nullptr;
};

// Sixteen ready units, all selected on request (their selection dumps
// have ended).
bool prepare(benchmark::State& state, Rig& rig, bool selected) {
    if (!rig.allReady(60000)) {
        state.SkipWithError("the links did not reach Ready");
        return false;
    }
    rig.runFor(600); // past the first keep-alives
    if (selected) {
        rig.window->selectionPanel()->selectAllButton()->click();
        if (!rig.waitForDumps(kUnits, 60000)) {
            state.SkipWithError("the selection's dumps did not end");
            return false;
        }
        rig.runFor(1000); // past the end of the selection's reading
    }
    return true;
}

void BM_WindowDumps(benchmark::State& state) {
    Rig rig;
    if (!prepare(state, rig, state.range(0) != 0)) return;
    double cpu = 0, wall = 0;
    long wakeups = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::size_t before = rig.bytes;
        const Usage u0 = usage();
        const auto t0 = Clock::now();
        for (int i = 1; i <= kUnits; ++i) rig.window->unit(i)->SendQueryAll();
        if (!rig.waitForDumps(kUnits, 60000)) {
            state.SkipWithError("a dump did not end");
            break;
        }
        const std::chrono::duration<double> d = Clock::now() - t0;
        state.SetIterationTime(d.count());
        const Usage u1 = usage();
        cpu += u1.cpu - u0.cpu;
        wakeups += u1.wakeups - u0.wakeups;
        wall += d.count();
        bytes += rig.bytes - before;
        rig.runFor(700); // the links see the end of the dump
    }
    if (wall > 0) {
        state.counters["cpu_share"] = cpu / wall;
        state.counters["wakeups_per_s"] = static_cast<double>(wakeups) / wall;
        state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
    }
}

void BM_WindowIdle(benchmark::State& state) {
    Rig rig;
    if (!prepare(state, rig, state.range(0) != 0)) return;
    for (auto _ : state) {
        const Usage u0 = usage();
        const auto t0 = Clock::now();
        rig.runFor(10000);
        const std::chrono::duration<double> d = Clock::now() - t0;
        state.SetIterationTime(d.count());
        const Usage u1 = usage();
        state.counters["cpu_share"] = (u1.cpu - u0.cpu) / d.count();
        state.counters["wakeups_per_s"] = static_cast<double>(u1.wakeups - u0.wakeups) / d.count();
    }
}

BENCHMARK(BM_WindowDumps)
    ->ArgName("selected")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_WindowIdle)->ArgName("selected")->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
