// Start-up of the program's window on 16 emulated units behind
// pseudo-terminals, with all 256 port names tried: the time until the window
// is shown, and the time until every unit link is Ready (counter ready_s,
// from the start; it is bound by the line protocol: probe, dump at
// 960 bytes per second, 500 ms of silence).
#include "app/main_window.h"
#include "app/port_access.h"
#include "app/qt_event_loop.h"
#include "bench/gui_bench_support.h"
#include "sim/unit_host.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kUnits = 16;

void BM_StartupWith16Units(benchmark::State& state) {
    double readySum = 0;
    for (auto _ : state) {
        QTemporaryDir config, sim;
        {
            QFile params(config.filePath("BRV7340r.ini"));
            params.open(QIODevice::WriteOnly);
            params.write("LVX_NBR=16\r\nBASE_PORT=COM1\r\n"); // COM1 up to COM256: 256 names tried
        }
        const std::string ports = QDir(sim.path()).filePath("ports").toStdString();
        brv::sim::HostOptions options;
        options.dir = ports;
        options.first = 1;
        options.count = kUnits;
        brv::sim::UnitHost host(options);
        host.start();
        QObject context;
        brv::QtEventLoop loop(&context);
        brv::QtDialogs dialogs;

        QElapsedTimer clock;
        clock.start();
        auto window = std::make_unique<brv::Tmainfich>(loop, dialogs, config.path(),
                                                       brv::comPortAccess(loop, brv::TPortResolver(ports)));
        window->show();
        QApplication::processEvents();
        const double shown = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(shown);

        auto allReady = [&] {
            for (int i = 1; i <= kUnits; ++i)
                if (!window->unit(i) || !window->unit(i)->Ready()) return false;
            return true;
        };
        const bool ready = brv::bench::runEventLoopUntil(allReady, 60000);
        readySum += static_cast<double>(clock.nsecsElapsed()) / 1e9;
        if (!ready) state.SkipWithError("not every unit became Ready within 60 s");
        window->close();
        window.reset();
        host.stop();
    }
    state.counters["ready_s"] = benchmark::Counter(readySum / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StartupWith16Units)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
