// A long run of the whole program: brelvana, as its own process under the
// offscreen platform, drives sixteen emulated units with the command ledger
// written to a file, while this benchmark asks for a TAKE on all of them
// every BRV_SOAK_TAKE_MS milliseconds (default 200, ten times a show's
// usual pace of one take every 2 s) for BRV_SOAK_MINUTES minutes (default
// 10). Every 30 s it samples the program's resident memory, open files and
// threads from /proc and prints one line; the counters are the first
// sample after the warm-up minute (rss_warm_kb), the last one (rss_end_kb),
// their difference (growth_kb) and the largest number of open files and
// threads seen. BRV_SOAK_PROGRAM runs another build of the program (to
// compare). Between requests it waits in poll().
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kUnits = 16;
constexpr auto kSampleEvery = std::chrono::seconds(30);
constexpr auto kWarmUp = std::chrono::seconds(60);

int envNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

// A port that is free now, and the one after it for OSC.
int freePortPair() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        int fds[2] = {-1, -1};
        int first = 0;
        bool ok = true;
        for (int i = 0; i < 2 && ok; ++i) {
            fds[i] = ::socket(AF_INET, i == 0 ? SOCK_STREAM : SOCK_DGRAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<uint16_t>(i == 0 ? 0 : first + 1));
            socklen_t len = sizeof a;
            ok = ::bind(fds[i], reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                 ::getsockname(fds[i], reinterpret_cast<sockaddr*>(&a), &len) == 0;
            if (ok && i == 0) first = ntohs(a.sin_port);
        }
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
        if (ok && first > 0 && first < 65535) return first;
    }
    return 0;
}

// One HTTP request on loopback; the whole answer, empty on failure. Waits
// at most 2 s in poll().
std::string http(int port, const std::string& method, const std::string& path, const std::string& body = {}) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        const std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                                    "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                                    "\r\n\r\n" + body;
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char buffer[65536];
            for (;;) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 2000) <= 0) break;
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n <= 0) break;
                answer.append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    ::close(fd);
    return answer;
}

struct Sample {
    long rssKb = 0;
    long files = 0;
    long threads = 0;
};

Sample sample(pid_t pid) {
    Sample s;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) s.rssKb = std::atol(line.c_str() + 6);
        if (line.rfind("Threads:", 0) == 0) s.threads = std::atol(line.c_str() + 8);
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        (void)entry;
        ++s.files;
    }
    return s;
}

void sleepFor(std::chrono::milliseconds ms) { ::poll(nullptr, 0, static_cast<int>(ms.count())); }

void BM_TakeSoak(benchmark::State& state) {
    const auto minutes = std::chrono::minutes(envNumber("BRV_SOAK_MINUTES", 10));
    const auto takeEvery = std::chrono::milliseconds(envNumber("BRV_SOAK_TAKE_MS", 200));
    char tmpl[] = "/tmp/brv-soak-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) return state.SkipWithError("no temporary folder");
    const std::filesystem::path dir = tmpl;
    const int port = freePortPair();
    if (port == 0) return state.SkipWithError("no free port");
    const char* program = std::getenv("BRV_SOAK_PROGRAM");
    const std::vector<std::string> args = {
        program ? program : BRV_PROGRAM,    "--simulate", std::to_string(kUnits),        "--config-dir",
        (dir / "config").string(),          "--ledger",   (dir / "ledger.txt").string(), "--remote-listen",
        "127.0.0.1:" + std::to_string(port)};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return state.SkipWithError("cannot start the program");

    const auto stop = [&] {
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        std::filesystem::remove_all(dir);
    };
    // The servers answer, then every unit is connected and selected.
    const auto connected = [&] {
        const std::string s = http(port, "GET", "/api/state");
        std::size_t count = 0;
        for (std::size_t at = 0; (at = s.find("\"connected\":true", at)) != std::string::npos; ++at) ++count;
        return count >= kUnits;
    };
    const auto startBy = Clock::now() + std::chrono::seconds(60);
    while (!connected() && Clock::now() < startBy) sleepFor(std::chrono::milliseconds(200));
    if (!connected()) {
        stop();
        return state.SkipWithError("the units did not connect within 60 s");
    }
    // A selection waits while the units already selected are being read
    // (409): ask again until all sixteen are ticked.
    const auto allSelected = [&] {
        const std::string s = http(port, "GET", "/api/state");
        std::size_t count = 0;
        for (std::size_t at = 0; (at = s.find("\"selected\":true", at)) != std::string::npos; ++at) ++count;
        return count >= kUnits;
    };
    const auto selectBy = Clock::now() + std::chrono::seconds(60);
    while (!allSelected() && Clock::now() < selectBy) {
        for (int unit = 1; unit <= kUnits; ++unit)
            http(port, "POST", "/api/select", "{\"unit\": " + std::to_string(unit) + "}");
        sleepFor(std::chrono::milliseconds(1000));
    }
    if (!allSelected()) {
        stop();
        return state.SkipWithError("the units were not all selected within 60 s");
    }

    Sample warm, last;
    long maxFiles = 0, maxThreads = 0, takes = 0, refused = 0;
    for (auto _ : state) {
        const auto begin = Clock::now();
        auto nextSample = begin + kSampleEvery;
        bool warmTaken = false;
        for (auto next = begin; Clock::now() < begin + minutes; next += takeEvery) {
            ++takes;
            if (http(port, "POST", "/api/take", "{}").find(" 200 ") == std::string::npos) ++refused;
            if (Clock::now() >= nextSample) {
                last = sample(pid);
                maxFiles = std::max(maxFiles, last.files);
                maxThreads = std::max(maxThreads, last.threads);
                const auto at = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - begin).count();
                std::fprintf(stderr, "soak t=%llds rss_kb=%ld files=%ld threads=%ld takes=%ld refused=%ld\n",
                             static_cast<long long>(at), last.rssKb, last.files, last.threads, takes, refused);
                if (!warmTaken && Clock::now() - begin >= kWarmUp) {
                    warm = last;
                    warmTaken = true;
                }
                nextSample += kSampleEvery;
            }
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next + takeEvery - Clock::now());
            if (wait.count() > 0) sleepFor(wait);
        }
        last = sample(pid);
        maxFiles = std::max(maxFiles, last.files);
        maxThreads = std::max(maxThreads, last.threads);
        std::fprintf(stderr, "soak end rss_kb=%ld files=%ld threads=%ld takes=%ld refused=%ld\n", last.rssKb,
                     last.files, last.threads, takes, refused);
        if (!warmTaken) warm = last;
    }
    state.counters["rss_warm_kb"] = static_cast<double>(warm.rssKb);
    state.counters["rss_end_kb"] = static_cast<double>(last.rssKb);
    state.counters["growth_kb"] = static_cast<double>(last.rssKb - warm.rssKb);
    state.counters["max_files"] = static_cast<double>(maxFiles);
    state.counters["max_threads"] = static_cast<double>(maxThreads);
    state.counters["takes"] = static_cast<double>(takes);
    state.counters["refused"] = static_cast<double>(refused);
    stop();
}

BENCHMARK(BM_TakeSoak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
