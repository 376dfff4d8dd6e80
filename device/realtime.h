#pragma once

#include <optional>
#include <string>

namespace brv {

// Real-time scheduling for the threads whose lateness shows on air (the
// player, the line thread). The system grants it to a process with
// CAP_SYS_NICE or with an RLIMIT_RTPRIO at least as high (limits.conf,
// LimitRTPRIO= of a systemd unit); elsewhere the request is refused and the
// thread runs as before.

// The priority asked for: above ordinary work, well below the kernel's own
// threads.
constexpr int kRealtimePriority = 10;

// Asks for SCHED_FIFO at priority for the calling thread: "" when granted,
// else the system's reason. Threads it starts afterwards inherit it.
std::string requestRealtimeThread(int priority);

// Locks the process's memory, present and future, so that no page fault
// waits for the disk: "" when granted, else the reason. Only asked for
// without a lock limit (RLIMIT_MEMLOCK unlimited, or root): under a limit a
// locked process that grows past it could no longer allocate.
std::string lockMemory();

// Says on standard error, once per call, what came of the requests:
// "<program>: <what> at real-time priority N, memory locked" or
// "<program>: <what> at normal priority (real-time refused: <why>)".
void tellRealtime(const std::string& what, int priority, const std::string& refusal,
                  const std::optional<std::string>& memoryRefusal = std::nullopt);

} // namespace brv
