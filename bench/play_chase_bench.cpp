// A show following timecode end to end, brelvana-play as its own process
// playing a 45 s sequence of 200 takes over sixteen emulated units on
// pseudo-terminals paced at 960 bytes per second. source:0 is linear
// timecode through a real JACK server (the dummy driver, started and
// stopped here): a generator client in this process writes LTC into its
// output port and brelvana-play --chase ltc reads it through its JACK
// client. source:1 is Art-Net timecode on loopback: a generator thread
// sends a packet at the start of every frame to brelvana-play --chase
// artnet. The lateness of a take is the timecode at the moment the first
// byte of its "1G" is read on the unit's line, against the record's
// position on the timecode (the show's start time plus its start). The
// generator knows when each of its frames begins (from JACK's clock, read
// against the monotonic clock the units' side stamps with, or from the
// monotonic clock itself), so the timecode at any moment is known exactly.
//
// loaded:1 keeps eight threads busy with arithmetic and memory churn
// meanwhile. The units' threads run at real-time priority where the system
// allows, so that a loaded figure measures the player and not the bench.

#include "bench/child_lines.h"
#include "device/realtime.h"
#include "model/sequence.h"
#include "sim/unit_host.h"
#include "timecode/artnet_timecode.h"
#include "timecode/ltc_writer.h"

#include <benchmark/benchmark.h>
#include <jack/jack.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace brv;
using Clock = std::chrono::steady_clock;
using tc::FrameRate;
using tc::Timecode;

constexpr int kUnits = 16;
constexpr int kTakes = 200;
constexpr int kSeconds = 45;
constexpr int kFirstPort = 5;
constexpr int kLoadThreads = 8;
constexpr FrameRate kRate = FrameRate::Fps25;
const Timecode kShowStart{10, 0, 5, 0};
const Timecode kTimecodeFrom{10, 0, 3, 0}; // the generator runs from 2 s before the show

std::unique_ptr<TSequence> show(const std::string& path) {
    auto s = std::make_unique<TSequence>();
    s->setName("Bench");
    s->setDur(kSeconds);
    s->setSeqFileName(path);
    for (int i = 0; i < kTakes; ++i) {
        auto e = std::make_unique<TEffect>();
        e->setDevice(i % kUnits + 1);
        e->setEffType(tEffType::FADDING);
        e->setPrevC(3 + (i / kUnits) % 2);
        e->setStartT(10 + i * 2);
        e->setDur(10);
        s->addEffect(std::move(e));
    }
    s->writeFile();
    return s;
}

// Writes LTC from kTimecodeFrom once started, and notes on JACK's clock
// when its first sample plays.
struct Generator {
    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    std::vector<float> audio;
    std::atomic<bool> playing{false};
    std::atomic<std::int64_t> firstSampleUs{-1};
    std::size_t played = 0;

    static int process(jack_nframes_t frames, void* self) {
        auto* g = static_cast<Generator*>(self);
        auto* out = static_cast<float*>(jack_port_get_buffer(g->port, frames));
        std::fill(out, out + frames, 0.0f);
        if (!g->playing) return 0;
        if (g->played == 0)
            g->firstSampleUs =
                static_cast<std::int64_t>(jack_frames_to_time(g->client, jack_last_frame_time(g->client)));
        const std::size_t n = std::min<std::size_t>(frames, g->audio.size() - g->played);
        std::copy_n(g->audio.begin() + static_cast<std::ptrdiff_t>(g->played), n, out);
        g->played += n;
        return 0;
    }
};

// A port on loopback that is free now, for brelvana-play to listen on.
int freeLoopbackPort() {
    const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int port = 0;
    if (sock >= 0 && ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        socklen_t length = sizeof address;
        ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    if (sock >= 0) ::close(sock);
    return port;
}

// Sends Art-Net timecode from kTimecodeFrom to a port on loopback once
// started, a packet at the start of each frame, and notes on the monotonic
// clock when the first frame began.
struct ArtNetGenerator {
    const int port = freeLoopbackPort();
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    std::atomic<bool> playing{false};
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> firstFrameUs{-1};
    std::thread thread{[this] { run(); }};

    void run() {
        requestRealtimeThread(kRealtimePriority + 10);
        while (!playing && !stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const std::int64_t from = tc::frameNumber(kTimecodeFrom, kRate);
        const auto first = Clock::now();
        firstFrameUs = std::chrono::duration_cast<std::chrono::microseconds>(first.time_since_epoch()).count();
        for (std::int64_t i = 0; !stop; ++i) {
            const auto at =
                std::chrono::microseconds(static_cast<std::int64_t>(static_cast<double>(i) * tc::frameLengthUs(kRate)));
            std::this_thread::sleep_until(first + at);
            const auto p = tc::artNetTimecodePacket(tc::fromFrameNumber(from + i, kRate), kRate);
            ::sendto(socket, p.data(), p.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        }
    }
    ~ArtNetGenerator() {
        stop = true;
        thread.join();
        if (socket >= 0) ::close(socket);
    }
};

// The sixteen units, the load, brelvana-play with `args`, and the lateness
// of every take against the timecode: `timecodeUsAt` gives the timecode at a
// moment of the monotonic clock. `chasing` is called once the player says
// it follows, so that the generator begins.
void measure(benchmark::State& state, const std::filesystem::path& dir, const TSequence& sequence, bool loaded,
             std::vector<std::string> args, const std::function<void()>& chasing,
             const std::function<std::optional<double>(Clock::time_point)>& timecodeUsAt) {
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
                sched_param normal{};
                ::pthread_setschedparam(::pthread_self(), SCHED_OTHER, &normal);
                std::vector<double> churn(1 << 16, i);
                double x = 1.0;
                while (!stopLoad.load(std::memory_order_relaxed))
                    for (auto& v : churn) x = v = std::sqrt(v + x);
                benchmark::DoNotOptimize(x);
            });
    const bool measuredAtRt = requestRealtimeThread(kRealtimePriority + 10).empty();

    std::vector<std::string> command{BRV_PLAY_PROGRAM, "--config-dir", dir.string(), "--wait", "30",
                                     "--start",        "10:00:05:00",  "--fps",      "25"};
    command.insert(command.end(), args.begin(), args.end());
    command.push_back((dir / "bench.seq").string());
    for (auto _ : state) {
        sim::UnitHost host(o);
        host.start();
        int reported = 0;
        const int status = bench::runChild(command, [&](const std::string& line, Clock::time_point) {
            if (line.rfind("chasing", 0) == 0) chasing();
            if (line.rfind("take", 0) == 0) ++reported;
        });
        host.stop();
        if (status != 0) state.SkipWithError("brelvana-play failed");
        const double startUs = static_cast<double>(tc::toMicroseconds(kShowStart, kRate));
        std::vector<double> late;
        std::lock_guard lock(mutex);
        std::map<int, int> nth;
        for (int i = 0; i < sequence.count(); ++i) {
            const TEffect& e = *sequence.effect(i + 1);
            const int k = nth[e.Device()]++;
            const auto& seen = takes[e.Device()];
            if (k >= static_cast<int>(seen.size())) continue;
            const auto at = timecodeUsAt(seen[k]);
            if (!at) return state.SkipWithError("the generator did not run");
            late.push_back((*at - (startUs + e.StartT() * 100000.0)) / 1000.0);
        }
        std::sort(late.begin(), late.end());
        const auto at = [&late](double q) {
            return late.empty() ? 0.0
                                : late[std::min(late.size() - 1,
                                                static_cast<std::size_t>(q * static_cast<double>(late.size())))];
        };
        state.counters["takes_on_the_line"] = static_cast<double>(late.size());
        state.counters["takes_reported"] = reported;
        state.counters["late_min_ms"] = late.empty() ? 0.0 : late.front();
        state.counters["late_p50_ms"] = at(0.50);
        state.counters["late_p99_ms"] = at(0.99);
        state.counters["late_max_ms"] = late.empty() ? 0.0 : late.back();
        state.counters["frame_ms"] = tc::frameLengthUs(kRate) / 1000.0;
        state.counters["measured_at_rt"] = measuredAtRt ? 1 : 0;
    }
    stopLoad = true;
    for (auto& t : load) t.join();
}

double steadyUs(Clock::time_point t) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count());
}

void chaseLtcThroughJack(benchmark::State& state, const std::filesystem::path& dir, const TSequence& sequence,
                         bool loaded) {
    // The JACK server of this run.
    const std::string server = "brv-bench-" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    pid_t jackd = 0;
    {
        std::vector<std::string> args{"/usr/bin/jackd", "-n", server, "-d", "dummy", "-r", "48000", "-p", "256"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&jackd, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return state.SkipWithError("jackd cannot be started");
    }
    Generator g;
    for (int i = 0; i < 50 && !g.client; ++i) {
        g.client = jack_client_open("ltcgen", JackNoStartServer, nullptr);
        if (!g.client) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!g.client) return state.SkipWithError("the JACK server did not start");
    {
        tc::LtcWriter writer(jack_get_sample_rate(g.client), kRate, kTimecodeFrom);
        const int frames = (kSeconds + 6) * tc::nominalFps(kRate);
        for (int i = 0; i < frames; ++i) writer.writeFrame(g.audio);
    }
    g.port = jack_port_register(g.client, "ltc_out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(g.client, &Generator::process, &g);
    jack_activate(g.client);
    // JACK's clock against the monotonic clock.
    const double jackToSteadyUs = steadyUs(Clock::now()) - static_cast<double>(jack_get_time());
    const double fromUs = static_cast<double>(tc::toMicroseconds(kTimecodeFrom, kRate));

    measure(
        state, dir, sequence, loaded, {"--chase", "ltc", "--connect", "ltcgen:ltc_out"}, [&g] { g.playing = true; },
        [&](Clock::time_point t) -> std::optional<double> {
            if (g.firstSampleUs < 0) return std::nullopt;
            return fromUs + steadyUs(t) - (static_cast<double>(g.firstSampleUs) + jackToSteadyUs);
        });
    jack_deactivate(g.client);
    jack_client_close(g.client);
    ::kill(jackd, SIGTERM);
    ::waitpid(jackd, nullptr, 0);
}

void chaseArtNet(benchmark::State& state, const std::filesystem::path& dir, const TSequence& sequence, bool loaded) {
    ArtNetGenerator g;
    if (g.port == 0 || g.socket < 0) return state.SkipWithError("no socket on loopback");
    const double fromUs = static_cast<double>(tc::toMicroseconds(kTimecodeFrom, kRate));
    measure(
        state, dir, sequence, loaded, {"--chase", "artnet", "--artnet-port", std::to_string(g.port)},
        [&g] { g.playing = true; },
        [&](Clock::time_point t) -> std::optional<double> {
            if (g.firstFrameUs < 0) return std::nullopt;
            return fromUs + steadyUs(t) - static_cast<double>(g.firstFrameUs);
        });
}

void BM_ChaseEndToEnd(benchmark::State& state) {
    const bool loaded = state.range(0) != 0;
    const bool artNet = state.range(1) != 0;
    char tmpl[] = "/tmp/brv-chase-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) return state.SkipWithError("no temporary folder");
    const std::filesystem::path dir = tmpl;
    const auto sequence = show((dir / "bench.seq").string());
    if (artNet) chaseArtNet(state, dir, *sequence, loaded);
    else chaseLtcThroughJack(state, dir, *sequence, loaded);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

BENCHMARK(BM_ChaseEndToEnd)
    ->ArgNames({"loaded", "source"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
