// Round trip of one facade write over sixteen pseudo-terminals: the facade
// sends the set command to every unit, each emulated unit answers its reply
// line, and the sixteen reports come back as facade change events. The time
// is from the write to the last event; the counters give the median and the
// 99th percentile, and the wire time of the same bytes at 9600 baud (the
// command and the reply of one unit, as the sixteen lines run side by side).

#include "device/com_port.h"
#include "device/steady_event_loop.h"
#include "device/unit_facade.h"
#include "device/unit_link.h"
#include "sim/unit_host.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace brv;
using Clock = std::chrono::steady_clock;

constexpr int kUnits = 16;

void BM_FacadeRoundTrip(benchmark::State& state) {
    const int pace = static_cast<int>(state.range(0));
    char tmpl[] = "/tmp/brv-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path dir = tmpl;
    {
        sim::HostOptions o;
        o.dir = dir.string();
        o.count = kUnits;
        o.unit.pace = pace;
        sim::UnitHost host(o);
        host.start();
        SteadyEventLoop loop;
        std::vector<std::unique_ptr<Tlvx7340r>> links;
        TMultiLvx7340r facade;
        for (int k = 0; k < kUnits; ++k) {
            auto port = std::make_unique<TComPort>(loop, [&dir](const std::string& name) {
                std::string lower = name;
                for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                return (dir / lower).string();
            });
            links.push_back(std::make_unique<Tlvx7340r>(loop, std::move(port)));
            links.back()->setTag(k + 1);
            links.back()->setPortName(host.portName(k));
        }
        const bool ready = loop.runUntil(
            [&] { return std::all_of(links.begin(), links.end(), [](auto& l) { return l->Ready(); }); }, 20000);
        if (!ready) {
            state.SkipWithError("the links did not reach Ready");
        } else {
            // Selecting asks every unit for a dump: wait for the sixteen ends.
            int dumpsDone = 0;
            facade.OnQUERYALLchange = [&](Tlvx7340r* link, int) { dumpsDone += link->queryall() ? 0 : 1; };
            for (auto& l : links) facade.AddUnit(l.get());
            loop.runUntil([&] { return dumpsDone >= kUnits; }, 20000);
            loop.runFor(100);

            int reports = 0;
            facade.OnBRGTMchange = [&](Tlvx7340r*, int) { ++reports; };
            std::vector<double> ms;
            std::uint32_t value = 100;
            std::size_t bytes = 0;
            for (auto _ : state) {
                reports = 0;
                value = value == 199 ? 100 : value + 1;
                const auto t0 = Clock::now();
                facade.setBrightnessM(value);
                if (!loop.runUntil([&] { return reports >= kUnits; }, 5000)) {
                    state.SkipWithError("reports missing");
                    break;
                }
                const std::chrono::duration<double> d = Clock::now() - t0;
                state.SetIterationTime(d.count());
                ms.push_back(d.count() * 1000);
                bytes = std::to_string(value).size() + 1 + std::string("BRG").size() + std::to_string(value).size() + 2;
            }
            facade.RemoveAllUnits();
            if (!ms.empty()) {
                std::sort(ms.begin(), ms.end());
                state.counters["median_ms"] = ms[ms.size() / 2];
                state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
                // 10 bits a byte at 9600 bits per second.
                state.counters["wire_ms"] = static_cast<double>(bytes) * 10.0 / 9.6;
            }
        }
        links.clear();
    }
    std::filesystem::remove_all(dir);
}

// Unpaced units show the program's own cost; 960 bytes per second is the
// real line.
BENCHMARK(BM_FacadeRoundTrip)->Arg(0)->Arg(960)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
