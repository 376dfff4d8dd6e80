#pragma once

#include <string>

namespace brv {

// Real-time scheduling for the threads whose lateness shows on air (the
// player, the line thread). The system grants it to a process with
// CAP_SYS_NICE or with an RLIMIT_RTPRIO at least as high (limits.conf,
// LimitRTPRIO= of a systemd unit); elsewhere the request is refused and the
// thread runs as before.

// Asks for SCHED_FIFO at priority for the calling thread: "" when granted,
// else the system's reason.
std::string requestRealtimeThread(int priority);

// Locks the process's memory, present and future, so that no page fault
// waits for the disk: "" when granted, else the system's reason.
std::string lockMemory();

// Says on standard error, as "<program>: <what> at real-time priority N" or
// "... at normal priority (<why>)", what came of a request.
void tellRealtime(const std::string& what, int priority, const std::string& refusal);

} // namespace brv
