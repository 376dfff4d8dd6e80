// A long run of the window with its desk on screen: the main window on
// sixteen emulated units (as --simulate 16), all selected, the "&Settings"
// tab shown, a TAKE through the remote command layer every
// BRV_SOAK_TAKE_MS milliseconds (default 200, ten times a show's pace of
// one take every 2 s) for BRV_SOAK_MINUTES minutes (default 10). Every 30 s
// it prints this process's resident memory, open files and threads; the
// counters are the sample after the warm-up minute (rss_warm_kb), the last
// one (rss_end_kb) and their difference (growth_kb). BRV_SOAK_UNBOUNDED=1
// leaves the paint cache at the toolkit's default, to compare. It waits in
// the Qt event loop between takes.
#include "app/main_window.h"
#include "app/paint_cache.h"
#include "app/port_access.h"
#include "app/port_names.h"
#include "app/qt_event_loop.h"
#include "app/remote/show_controls.h"
#include "app/simulated_units.h"
#include "bench/gui_bench_support.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>

namespace {

using namespace brv;

constexpr int kUnits = 16;
constexpr int kSampleMs = 30'000;
constexpr int kWarmUpMs = 60'000;

int envNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

struct Sample {
    long rssKb = 0;
    long heapKb = 0; // what the allocator has handed out and not had back
    long files = 0;
    long threads = 0;
};

Sample sampleSelf() {
    Sample s;
    s.heapKb = static_cast<long>(mallinfo2().uordblks / 1024);
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) s.rssKb = std::atol(line.c_str() + 6);
        if (line.rfind("Threads:", 0) == 0) s.threads = std::atol(line.c_str() + 8);
    }
    std::error_code ec;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) ++s.files;
    return s;
}

void BM_DeskTakeSoak(benchmark::State& state) {
    const qint64 runMs = 60'000LL * envNumber("BRV_SOAK_MINUTES", 10);
    const int takeMs = envNumber("BRV_SOAK_TAKE_MS", 200);
    if (!std::getenv("BRV_SOAK_UNBOUNDED")) boundPaintCache();
    QTemporaryDir folder;
    TSimulatedUnits simulation;
    if (!simulation.start(folder.path(), kUnits).isEmpty()) return state.SkipWithError("no emulated units");
    QtEventLoop loop(qApp);
    QtDialogs dialogs;
    dialogs.endAll(); // no box waits for an operator
    Tmainfich window(loop, dialogs, folder.path(), comPortAccess(loop, TPortResolver(simulation.portsFolder)));
    ShowControls show(loop, window, dialogs, folder.path(), RemoteListen{});
    window.resize(1280, 720);
    window.show();
    remote::RemoteHub& hub = show.remote().hub();
    const auto connected = [&] {
        int n = 0;
        for (const auto& u : hub.state().units) n += u.connected;
        return n >= kUnits;
    };
    if (!bench::runEventLoopUntil(connected, 30'000)) return state.SkipWithError("the units did not connect");
    window.pageControl()->setCurrentIndex(Tmainfich::TabSettings);
    // A selection waits while the units already selected are being read:
    // ask again until all sixteen are ticked.
    const auto allSelected = [&] {
        int n = 0;
        for (const auto& u : hub.state().units) n += u.selected;
        return n >= kUnits;
    };
    QElapsedTimer selecting;
    selecting.start();
    while (!allSelected() && selecting.elapsed() < 60'000) {
        for (int unit = 1; unit <= kUnits; ++unit) hub.runJson("select", "{\"unit\": " + std::to_string(unit) + "}");
        bench::runEventLoopUntil(allSelected, 1000);
    }
    if (!allSelected()) return state.SkipWithError("the units were not all selected");
    bench::runEventLoopUntil([] { return false; }, 3000); // the dumps of the selection

    Sample warm, last;
    long takes = 0, refused = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qint64 nextSample = kSampleMs;
        bool warmTaken = false;
        while (clock.elapsed() < runMs) {
            ++takes;
            if (!hub.runJson("take", "{}").ok()) ++refused;
            bench::runEventLoopUntil([] { return false; }, takeMs);
            if (clock.elapsed() < nextSample) continue;
            last = sampleSelf();
            std::fprintf(stderr, "soak t=%llds rss_kb=%ld heap_kb=%ld files=%ld threads=%ld takes=%ld refused=%ld\n",
                         static_cast<long long>(clock.elapsed() / 1000), last.rssKb, last.heapKb, last.files,
                         last.threads, takes, refused);
            if (!warmTaken && clock.elapsed() >= kWarmUpMs) {
                warm = last;
                warmTaken = true;
            }
            nextSample += kSampleMs;
        }
        last = sampleSelf();
        if (!warmTaken) warm = last;
    }
    state.counters["rss_warm_kb"] = static_cast<double>(warm.rssKb);
    state.counters["rss_end_kb"] = static_cast<double>(last.rssKb);
    state.counters["growth_kb"] = static_cast<double>(last.rssKb - warm.rssKb);
    state.counters["heap_growth_kb"] = static_cast<double>(last.heapKb - warm.heapKb);
    state.counters["files"] = static_cast<double>(last.files);
    state.counters["threads"] = static_cast<double>(last.threads);
    state.counters["takes"] = static_cast<double>(takes);
    state.counters["refused"] = static_cast<double>(refused);
    window.closeWithoutQuestions();
}

BENCHMARK(BM_DeskTakeSoak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
