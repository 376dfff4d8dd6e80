// A show on lines that lose or garble replies: brelvana-play, as its own
// process, plays a 30 s sequence of 56 half-second fades spread over four
// emulated units on pseudo-terminals paced at 960 bytes per second, while
// every unit loses one reply line in a hundred (drop_1pct) or gets three
// random bytes on its line every second, glued in front of whatever line
// follows (noise_1s). A lost report costs the player a question asked
// again; the show should still run every take and end on time.
//
// takes: takes the player sent (56 is all); skips and holds: its lines for
// records not run and for holds of the clock; end_drift_ms: when the show
// ended against 30 s after Play; status: its exit status (0 when every
// record meant to play was played).

#include "bench/child_lines.h"
#include "model/sequence.h"
#include "sim/unit_host.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace brv;
using Clock = std::chrono::steady_clock;

constexpr int kUnits = 4;
constexpr int kTakes = 56;
constexpr int kSeconds = 30;
constexpr int kFirstPort = 5; // COM5, the default first port

// Record i on unit i % 4 + 1 every half second from 0.5 s, so each unit
// takes every 2 s, alternating inputs 3 and 4.
std::unique_ptr<TSequence> show(const std::string& path) {
    auto s = std::make_unique<TSequence>();
    s->setName("Faulty lines");
    s->setDur(kSeconds);
    s->setSeqFileName(path);
    for (int i = 0; i < kTakes; ++i) {
        auto e = std::make_unique<TEffect>();
        e->setDevice(i % kUnits + 1);
        e->setEffType(tEffType::FADDING);
        e->setPrevC(3 + (i / kUnits) % 2);
        e->setStartT(5 + i * 5);
        e->setDur(5);
        s->addEffect(std::move(e));
    }
    s->writeFile();
    return s;
}

void BM_ShowOnFaultyLines(benchmark::State& state, sim::Faults faults) {
    char tmpl[] = "/tmp/brv-faulty-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) return state.SkipWithError("no temporary folder");
    const std::filesystem::path dir = tmpl;
    const auto sequence = show((dir / "faulty.seq").string());

    sim::HostOptions o;
    o.dir = (dir / "ports").string();
    o.first = kFirstPort;
    o.count = kUnits;
    o.unit.pace = 960;
    o.unit.faults = faults;
    for (auto _ : state) {
        sim::UnitHost host(o);
        host.start();
        Clock::time_point playAt{}, endAt{};
        int takes = 0, skips = 0, holds = 0;
        const int status = bench::runChild({BRV_PLAY_PROGRAM, "--config-dir", dir.string(), "--units", "1,2,3,4",
                                            "--wait", "30", "--timestamps", (dir / "faulty.seq").string()},
                                           [&](const std::string& line, Clock::time_point) {
                                               const auto s = bench::stamped(line);
                                               if (!s) return;
                                               const auto& [at, text] = *s;
                                               if (text.starts_with("playing")) playAt = at;
                                               if (text.starts_with("take")) ++takes;
                                               if (text.starts_with("skip")) ++skips;
                                               if (text.starts_with("hold")) ++holds;
                                               if (text.find(" takes in ") != std::string::npos) endAt = at;
                                           });
        host.stop();
        if (playAt == Clock::time_point{} || endAt == Clock::time_point{}) state.SkipWithError("brelvana-play failed");
        state.counters["takes"] = takes;
        state.counters["skips"] = skips;
        state.counters["holds"] = holds;
        state.counters["end_drift_ms"] =
            std::chrono::duration<double, std::milli>(endAt - (playAt + std::chrono::seconds(kSeconds))).count();
        state.counters["status"] = status;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

sim::Faults dropped(double p) {
    sim::Faults f;
    f.dropProbability = p;
    return f;
}

sim::Faults noisy(int everyMs, int bytes) {
    sim::Faults f;
    f.noiseEveryMs = everyMs;
    f.noiseBytes = bytes;
    return f;
}

BENCHMARK_CAPTURE(BM_ShowOnFaultyLines, drop_1pct, dropped(0.01))
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ShowOnFaultyLines, noise_1s, noisy(1000, 3))
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
