// The receive path on sixteen real TComPorts over pseudo-terminals, with the
// emulated units in a child process so that only the program's side is
// measured (its user-interface thread and the sixteen port threads):
//
// - BM_SixteenDumps/P/T: the sixteen units send their full dumps at once,
//   paced at P bytes per second per line, in chunks every T ms (16 ms is a
//   USB adapter's default latency, 2 ms the emulator's own pace, 1 ms a
//   low-latency adapter: about one byte per write). Counters: cpu_share (CPU seconds per second of the
//   dumps; 1.0 is one whole core), us_per_byte (CPU per received byte),
//   bytes (received per round), wakeups_per_s (as below).
// - BM_IdleWakeups: sixteen connected, idle units for 10 s. Counter:
//   wakeups_per_s, the voluntary context switches of the program's
//   threads, that is how often one of them went to sleep and was woken.
// - BM_UnpluggedForAMinute: the sixteen lines hang up and never come back;
//   a minute of the links looking for their ports. Counters: cpu_share,
//   wakeups_per_s, rss_growth_KiB (resident memory after less before).

#include "device/com_port.h"
#include "device/steady_event_loop.h"
#include "device/unit_link.h"
#include "sim/unit_host.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A TComPort that counts what it receives.
class CountingPort final : public SerialPort {
public:
    CountingPort(EventLoop& loop, std::function<std::string(const std::string&)> path, std::size_t& bytes)
        : inner_(loop, std::move(path)), bytes_(bytes) {
        inner_.ReceiveCallBack = [this](const std::string& data) {
            bytes_ += data.size();
            if (auto fn = ReceiveCallBack) fn(data);
        };
        inner_.OnPortOpen = [this](SerialPort&) {
            if (auto fn = OnPortOpen) fn(*this);
        };
        inner_.OnPortClose = [this](SerialPort&) {
            if (auto fn = OnPortClose) fn(*this);
        };
        inner_.OnLineLost = [this](SerialPort&) {
            if (auto fn = OnLineLost) fn(*this);
        };
    }
    void setPort(const std::string& name) override { inner_.setPort(name); }
    const std::string& Port() const override { return inner_.Port(); }
    bool Opened() const override { return inner_.Opened(); }
    void Open() override { inner_.Open(); }
    void Close() override { inner_.Close(); }
    void SendString(std::string_view data) override { inner_.SendString(data); }
    void setReceiveMode(TReceiveMode mode) override { inner_.setReceiveMode(mode); }

private:
    TComPort inner_;
    std::size_t& bytes_;
};

// Sixteen links on their ports, the units in a child process that lives
// until the pipe to it closes.
class Rig {
public:
    explicit Rig(sim::UnitOptions unit) {
        char tmpl[] = "/tmp/brv-bench-XXXXXX";
        if (!::mkdtemp(tmpl)) return;
        dir_ = tmpl;
        int ready[2], hold[2];
        if (::pipe(ready) != 0 || ::pipe(hold) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            {
                sim::HostOptions o;
                o.dir = dir_.string();
                o.count = kUnits;
                o.unit = unit;
                sim::UnitHost host(o);
                host.start();
                [[maybe_unused]] auto w = ::write(ready[1], "r", 1);
                char c;
                while (::read(hold[0], &c, 1) != 0) {
                }
                host.stop();
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        hold_ = hold[1];
        char c;
        if (::read(ready[0], &c, 1) != 1) return;
        ::close(ready[0]);
        for (int k = 0; k < kUnits; ++k) {
            auto port = std::make_unique<CountingPort>(
                loop,
                [this](const std::string& name) {
                    std::string lower = name;
                    for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                    return (dir_ / lower).string();
                },
                bytes);
            links.push_back(std::make_unique<Tlvx7340r>(loop, std::move(port)));
            links.back()->setTag(k + 1);
            links.back()->setPortName("COM" + std::to_string(k + 1));
        }
    }
    ~Rig() {
        links.clear();
        if (hold_ >= 0) ::close(hold_);
        if (child_ > 0) ::waitpid(child_, nullptr, 0);
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    bool allReady(int timeoutMs) {
        return loop.runUntil(
            [&] {
                return links.size() == kUnits &&
                       std::all_of(links.begin(), links.end(), [](auto& l) { return l->Ready(); });
            },
            timeoutMs);
    }

    // Asks every unit for its dump and waits for the sixteen ends.
    bool dumpAll(int timeoutMs) {
        int done = 0;
        for (auto& l : links) {
            l->OnQUERYALLchange = [&done](Tlvx7340r* link, int) { done += link->queryall() ? 0 : 1; };
            l->SendQueryAll();
        }
        const bool ok = loop.runUntil([&] { return done >= kUnits; }, timeoutMs);
        for (auto& l : links) l->OnQUERYALLchange = nullptr;
        return ok;
    }

    // Ends the units' process at once: every line hangs up and never comes
    // back (the links in the ports folder then lead nowhere).
    void unplugAll() {
        if (child_ <= 0) return;
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }

    SteadyEventLoop loop;
    std::vector<std::unique_ptr<Tlvx7340r>> links;
    std::size_t bytes = 0;

private:
    std::filesystem::path dir_;
    pid_t child_ = -1;
    int hold_ = -1;
};

void BM_SixteenDumps(benchmark::State& state) {
    sim::UnitOptions unit;
    unit.pace = static_cast<int>(state.range(0));
    unit.paceTickMs = static_cast<int>(state.range(1));
    Rig rig(unit);
    if (!rig.allReady(30000)) {
        state.SkipWithError("the links did not reach Ready");
        return;
    }
    rig.loop.runFor(600); // past the first keep-alives
    double cpu = 0, wall = 0;
    long wakeups = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::size_t before = rig.bytes;
        const Usage u0 = usage();
        const auto t0 = Clock::now();
        if (!rig.dumpAll(60000)) {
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
    }
    if (wall > 0 && bytes > 0) {
        state.counters["cpu_share"] = cpu / wall;
        state.counters["us_per_byte"] = cpu * 1e6 / static_cast<double>(bytes);
        state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
        state.counters["wakeups_per_s"] = static_cast<double>(wakeups) / wall;
    }
}

long residentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Each iteration lets the links run alone for ms: CPU share, wake-ups and
// the growth of resident memory over that time.
void measureQuiet(benchmark::State& state, Rig& rig, int ms) {
    for (auto _ : state) {
        const Usage u0 = usage();
        const long rss0 = residentKiB();
        const auto t0 = Clock::now();
        rig.loop.runFor(ms);
        const std::chrono::duration<double> d = Clock::now() - t0;
        state.SetIterationTime(d.count());
        const Usage u1 = usage();
        state.counters["cpu_share"] = (u1.cpu - u0.cpu) / d.count();
        state.counters["wakeups_per_s"] = static_cast<double>(u1.wakeups - u0.wakeups) / d.count();
        state.counters["rss_growth_KiB"] = static_cast<double>(residentKiB() - rss0);
    }
}

void BM_IdleWakeups(benchmark::State& state) {
    Rig rig(sim::UnitOptions{});
    if (!rig.allReady(30000)) {
        state.SkipWithError("the links did not reach Ready");
        return;
    }
    rig.loop.runFor(1000);
    measureQuiet(state, rig, 10000);
}

void BM_UnpluggedForAMinute(benchmark::State& state) {
    Rig rig(sim::UnitOptions{});
    if (!rig.allReady(30000)) {
        state.SkipWithError("the links did not reach Ready");
        return;
    }
    rig.unplugAll();
    const bool down = rig.loop.runUntil(
        [&] { return std::all_of(rig.links.begin(), rig.links.end(), [](auto& l) { return l->Reopening(); }); }, 5000);
    if (!down) {
        state.SkipWithError("the links did not see the hang-up");
        return;
    }
    rig.loop.runFor(2100); // the first reopen attempts
    measureQuiet(state, rig, 60000);
}

// 960 bytes per second is the real line (9600 baud, 10 bits a byte).
BENCHMARK(BM_SixteenDumps)
    ->Args({960, 16})
    ->Args({960, 2})
    ->Args({960, 1})
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleWakeups)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_UnpluggedForAMinute)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
