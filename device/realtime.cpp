#include "device/realtime.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>

namespace brv {

std::string requestRealtimeThread(int priority) {
    sched_param param{};
    param.sched_priority = priority;
    const int err = ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &param);
    if (err == 0) return {};
    std::string why = std::strerror(err);
    if (err == EPERM) {
        rlimit limit{};
        if (::getrlimit(RLIMIT_RTPRIO, &limit) == 0)
            why += ", real-time limit " + std::to_string(limit.rlim_cur);
    }
    return why;
}

std::string lockMemory() {
    if (::mlockall(MCL_CURRENT | MCL_FUTURE) == 0) return {};
    return std::strerror(errno);
}

void tellRealtime(const std::string& what, int priority, const std::string& refusal) {
    if (refusal.empty())
        std::fprintf(stderr, "%s: %s at real-time priority %d\n", program_invocation_short_name, what.c_str(), priority);
    else
        std::fprintf(stderr, "%s: %s at normal priority (real-time refused: %s)\n", program_invocation_short_name,
                     what.c_str(), refusal.c_str());
}

} // namespace brv
