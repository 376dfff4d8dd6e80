// A show end to end: brelvana-play, as its own process, plays a 45 s
// sequence of 200 takes spread over sixteen emulated units on pseudo-
// terminals paced at 960 bytes per second. The lateness of a take is the
// moment the first byte of its "1G" is read on the unit's line against its
// deadline (the moment the player announced Play plus the record's start);
// late_p50_ms and late_p99_ms are taken over the 200 takes, drift is when
// the show ended against 45 s. The player stamps its lines with the
// monotonic clock the units' side reads too, so a bench thread woken late
// under load does not move the reference.
//
// loaded:1 keeps eight threads busy with arithmetic and memory churn
// meanwhile, at normal priority. The measuring side (the emulated units,
// whose reader stamps each take's first byte) runs at real-time priority
// above the player's where the system allows (counter measured_at_rt), so
// that a loaded figure measures the player and not the bench. rt:1 runs the
// player as it starts by default (asking for real-time scheduling), rt:0
// with --normal-priority.

#include "bench/child_lines.h"
#include "device/realtime.h"
#include "model/sequence.h"
#include "sim/unit_host.h"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace brv;
using Clock = std::chrono::steady_clock;

constexpr int kUnits = 16;
constexpr int kTakes = 200;
constexpr int kSeconds = 45;
constexpr int kFirstPort = 5; // COM5, the default first port
constexpr int kLoadThreads = 8;

// The calling thread back at normal priority.
void normalPriority() {
    sched_param param{};
    ::pthread_setschedparam(::pthread_self(), SCHED_OTHER, &param);
}

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

std::unique_ptr<TSequence> show(const std::string& path) {
    auto s = std::make_unique<TSequence>();
    s->setName("Bench");
    s->setDur(kSeconds);
    s->setSeqFileName(path);
    for (int i = 0; i < kTakes; ++i) {
        auto e = std::make_unique<TEffect>();
        e->setDevice(i % kUnits + 1);
        e->setEffType(tEffType::FADDING);
        e->setPrevC(3 + (i / kUnits) % 2); // a new input every time
        e->setStartT(10 + i * 2);          // each unit every 3.2 s
        e->setDur(10);
        s->addEffect(std::move(e));
    }
    s->writeFile();
    return s;
}

void BM_ShowEndToEnd(benchmark::State& state) {
    const bool loaded = state.range(0) != 0;
    const bool realtimePlayer = state.range(1) != 0;
    char tmpl[] = "/tmp/brv-play-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) return state.SkipWithError("no temporary folder");
    const std::filesystem::path dir = tmpl;
    const auto sequence = show((dir / "bench.seq").string());

    // Per unit, the moments a take's first byte was read.
    std::mutex mutex;
    std::map<int, std::vector<Clock::time_point>> takes;
    std::map<int, Clock::time_point> digitAt;
    std::map<int, char> last;
    sim::HostOptions o;
    o.dir = (dir / "ports").string();
    o.first = kFirstPort;
    o.count = kUnits;
    o.unit.pace = 960;
    o.onFromProgram = [&](int k, std::string_view bytes) {
        const auto now = Clock::now();
        std::lock_guard lock(mutex);
        for (char c : bytes) {
            if (c == '1') digitAt[k + 1] = now;
            if (c == 'G' && last[k + 1] == '1') takes[k + 1].push_back(digitAt[k + 1]);
            last[k + 1] = c;
        }
    };

    std::atomic<bool> stopLoad{false};
    std::vector<std::thread> load;
    if (loaded)
        for (int i = 0; i < kLoadThreads; ++i)
            load.emplace_back([&stopLoad, i] {
                normalPriority();
                std::vector<double> churn(1 << 16, i);
                double x = 1.0;
                while (!stopLoad.load(std::memory_order_relaxed))
                    for (auto& v : churn) x = v = std::sqrt(v + x);
                benchmark::DoNotOptimize(x);
            });

    // The units' threads, started from here, take this thread's priority:
    // above the player's, so that they stamp each take as it arrives.
    const bool measuredAtRt = requestRealtimeThread(kRealtimePriority + 10).empty();
    for (auto _ : state) {
        sim::UnitHost host(o);
        host.start();
        Clock::time_point playAt{}, endAt{};
        int reported = 0;
        double playerLate = 0; // the latest take as the player measured it
        std::vector<std::string> args{BRV_PLAY_PROGRAM, "--config-dir", dir.string(), "--wait", "30", "--timestamps"};
        if (!realtimePlayer) args.push_back("--normal-priority");
        args.push_back((dir / "bench.seq").string());
        const int status = bench::runChild(args, [&](const std::string& line, Clock::time_point) {
            const auto s = bench::stamped(line);
            if (!s) return;
            const auto& [at, text] = *s;
            if (text.rfind("playing", 0) == 0) playAt = at;
            if (text.rfind("take", 0) == 0) {
                ++reported;
                // "take unit U tick T late L ms": the player's own view
                const auto l = text.find(" late ");
                if (l != std::string::npos) playerLate = std::max(playerLate, std::stod(text.substr(l + 6)));
            }
            if (text.find(" takes in ") != std::string::npos) endAt = at;
        });
        host.stop();
        if (status != 0 || playAt == Clock::time_point{}) state.SkipWithError("brelvana-play failed");
        // The records of each unit in start order meet its takes in order.
        std::vector<double> late;
        std::lock_guard lock(mutex);
        std::map<int, int> nth;
        for (int i = 0; i < sequence->count(); ++i) {
            const TEffect& e = *sequence->effect(i + 1);
            const int k = nth[e.Device()]++;
            const auto& seen = takes[e.Device()];
            if (k >= static_cast<int>(seen.size())) continue;
            late.push_back(msBetween(playAt + std::chrono::milliseconds(e.StartT() * 100), seen[k]));
        }
        std::sort(late.begin(), late.end());
        const auto at = [&late](double q) {
            return late.empty() ? 0.0
                                : late[std::min(late.size() - 1,
                                                static_cast<std::size_t>(q * static_cast<double>(late.size())))];
        };
        state.counters["takes_on_the_line"] = static_cast<double>(late.size());
        state.counters["takes_reported"] = reported;
        state.counters["late_p50_ms"] = at(0.50);
        state.counters["late_p99_ms"] = at(0.99);
        state.counters["late_max_ms"] = late.empty() ? 0.0 : late.back();
        state.counters["player_late_max_ms"] = playerLate;
        state.counters["drift_ms"] = msBetween(playAt + std::chrono::seconds(kSeconds), endAt);
        state.counters["measured_at_rt"] = measuredAtRt ? 1 : 0;
    }
    normalPriority();
    stopLoad = true;
    for (auto& t : load) t.join();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

BENCHMARK(BM_ShowEndToEnd)
    ->ArgNames({"loaded", "rt"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
