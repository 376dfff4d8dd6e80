#pragma once

// The headless player as a child process for the show benchmarks.

#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace brv::bench {

// Runs the child with stdout on a pipe and hands every line over with the
// moment it was read; waits in poll.
inline int runChild(const std::vector<std::string>& args,
                    const std::function<void(const std::string&, std::chrono::steady_clock::time_point)>& onLine) {
    int out[2];
    if (::pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The player starts at normal priority whatever this thread runs at.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sched_param normal{};
    posix_spawnattr_setschedpolicy(&attr, SCHED_OTHER);
    posix_spawnattr_setschedparam(&attr, &normal);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSCHEDULER);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return -1;
    }
    std::string pending;
    char buf[4096];
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, -1) < 0) continue;
        const auto n = ::read(out[0], buf, sizeof buf);
        const auto now = std::chrono::steady_clock::now();
        if (n <= 0) break;
        pending.append(buf, static_cast<std::size_t>(n));
        for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos; pending.erase(0, eol + 1))
            onLine(pending.substr(0, eol), now);
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A line of the player run with --timestamps: "[seconds] text", the
// seconds on the monotonic clock this side reads too.
struct StampedLine {
    std::chrono::steady_clock::time_point at;
    std::string text;
};

inline std::optional<StampedLine> stamped(const std::string& line) {
    const auto close = line.find("] ");
    if (line.empty() || line[0] != '[' || close == std::string::npos) return std::nullopt;
    const std::chrono::duration<double> seconds(std::stod(line.substr(1, close - 1)));
    return StampedLine{
        std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(seconds)),
        line.substr(close + 2)};
}

} // namespace brv::bench
