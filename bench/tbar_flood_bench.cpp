// A burst on a real line: 1,000 T-bar moves in one second, then CUT, on a
// unit link over a pseudo-terminal against an emulated unit. The line
// carries 960 bytes per second, so what matters is how long the CUT waits
// behind the T-bar moves: the time from the CUT being given to its bytes
// going to the port, plus what the line still had to carry then (the CUT's
// first byte on the wire). The counters also give how many T-bar moves went
// out (the rest were merged into later ones) and what the line would owe
// if every move had been sent.

#include "device/com_port.h"
#include "device/command_ledger.h"
#include "device/ledger_port.h"
#include "device/steady_event_loop.h"
#include "device/unit_link.h"
#include "sim/unit_host.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace brv;
using Clock = std::chrono::steady_clock;

constexpr int kMoves = 1000;

void BM_TbarFloodThenCut(benchmark::State& state) {
    char tmpl[] = "/tmp/brv-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path dir = tmpl;
    {
        sim::HostOptions o;
        o.dir = dir.string();
        o.count = 1;
        o.unit.pace = 960;
        sim::UnitHost host(o);
        host.start();
        SteadyEventLoop loop;
        const auto start = Clock::now();
        CommandLedger ledger(
            [start] { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(); });
        auto port = std::make_unique<TComPort>(loop, [&dir](const std::string& name) {
            std::string lower = name;
            for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return (dir / lower).string();
        });
        Tlvx7340r link(loop, std::make_unique<LedgerPort>(std::move(port), ledger, 1));
        link.setTag(1);
        link.setPortName(host.portName(0));
        if (!loop.runUntil([&] { return link.Ready(); }, 20000)) {
            state.SkipWithError("the link did not reach Ready");
        } else {
            double cutWaitMs = 0, backlogMs = 0, movesSent = 0, bytesGiven = 0;
            for (auto _ : state) {
                loop.runFor(2000); // the line idle again
                int movesOut = 0;
                Clock::time_point cutGiven{}, cutOut{};
                const int listener = ledger.addListener([&](const LedgerLine& line) {
                    if (line.way != LedgerLine::Way::Sent) return;
                    if (line.text.ends_with("N")) ++movesOut;
                    if (line.text == "1L") cutOut = Clock::now();
                });
                // One move a millisecond, on the loop's timer as a dragged
                // bar or a remote flood gives them.
                int given = 0;
                std::size_t bytes = 0;
                auto timer = loop.createTimer([&] {
                    const std::string move = setCommand(Reg::TBARPO, static_cast<std::uint32_t>(given % 256));
                    bytes += move.size();
                    link.setTbarPos(static_cast<std::uint32_t>(given++ % 256));
                });
                timer->setInterval(1);
                timer->setEnabled(true);
                loop.runUntil([&] { return given >= kMoves; }, 10000);
                timer->setEnabled(false);
                backlogMs = static_cast<double>(link.sendDelayMs());
                cutGiven = Clock::now();
                link.setCutCtrl(true);
                loop.runUntil([&] { return cutOut != Clock::time_point{}; }, 10000);
                ledger.removeListener(listener);
                const std::chrono::duration<double, std::milli> wait = cutOut - cutGiven;
                cutWaitMs = wait.count();
                state.SetIterationTime(wait.count() / 1000);
                movesSent = movesOut;
                bytesGiven = static_cast<double>(bytes);
            }
            state.counters["cut_to_port_ms"] = cutWaitMs;
            // The CUT's bytes reach the port at most the queue's lead behind
            // the wire: its first byte leaves within that.
            state.counters["cut_first_byte_ms_max"] = cutWaitMs + SendQueue::kLeadMs;
            state.counters["backlog_at_cut_ms"] = backlogMs;
            state.counters["moves_sent"] = movesSent;
            // Sent one by one, the moves would hold the line this long after
            // the last one: the CUT's first byte would wait as much.
            state.counters["unmerged_wait_ms"] = bytesGiven * 1000.0 / SendQueue::kLineBytesPerSecond - 1000.0;
        }
    }
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_TbarFloodThenCut)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
