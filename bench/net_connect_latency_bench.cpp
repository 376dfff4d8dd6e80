// The user-interface loop while network ports wait for their connections:
// sixteen ports connect to a server whose accept queue is full, so every
// connect runs into its timeout, while a 1 ms timer on the same loop
// measures how late it fires. The counters give the timer's median, 99th
// percentile and worst lateness and the process's CPU time over the wait;
// the "idle" run is the same loop with no port, for comparison.

#include "device/net_port.h"
#include "device/steady_event_loop.h"
#include "tests/support/loopback_server.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using namespace brv;
using Clock = std::chrono::steady_clock;

constexpr int kPorts = 16;

double cpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void BM_LoopDuringConnectTimeout(benchmark::State& state) {
    const bool connecting = state.range(0) != 0;
    test::LoopbackServer server(0);
    if (connecting && !server.stall()) {
        state.SkipWithError("loopback connects never stall here");
        return;
    }
    std::vector<double> late;
    double cpu = 0;
    for (auto _ : state) {
        SteadyEventLoop loop;
        std::vector<std::unique_ptr<NetPort>> ports;
        int lost = 0;
        NetAddress a;
        a.host = "127.0.0.1";
        a.port = server.port();
        Clock::time_point due = Clock::now() + std::chrono::milliseconds(1);
        auto tick = loop.createTimer([&] {
            const auto now = Clock::now();
            late.push_back(std::chrono::duration<double, std::milli>(now - due).count());
            due = now + std::chrono::milliseconds(1);
        });
        tick->setInterval(1);
        tick->setEnabled(true);
        const double cpuBefore = cpuSeconds();
        if (connecting) {
            for (int i = 0; i < kPorts; ++i) {
                ports.push_back(std::make_unique<NetPort>(loop, a));
                ports.back()->OnLineLost = [&](SerialPort&) { ++lost; };
                ports.back()->Open();
            }
            loop.runUntil([&] { return lost == kPorts; }, NetPort::kConnectTimeoutMs + 2000);
        } else {
            loop.runFor(NetPort::kConnectTimeoutMs);
        }
        cpu += cpuSeconds() - cpuBefore;
        if (connecting && lost != kPorts) state.SkipWithError("not every connect timed out");
    }
    std::sort(late.begin(), late.end());
    if (late.empty()) return;
    state.counters["median_late_ms"] = late[late.size() / 2];
    state.counters["p99_late_ms"] = late[late.size() * 99 / 100];
    state.counters["worst_late_ms"] = late.back();
    state.counters["cpu_ms_per_wait"] = cpu * 1000.0 / static_cast<double>(state.iterations());
}

BENCHMARK(BM_LoopDuringConnectTimeout)
    ->ArgName("connecting")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
