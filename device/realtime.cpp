#include "device/realtime.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace brv {

std::string requestRealtimeThread(int priority) {
    sched_param param{};
    param.sched_priority = priority;
    const int err = ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &param);
    if (err == 0) return {};
    std::string why = std::strerror(err);
    if (err == EPERM) {
        rlimit limit{};
        if (::getrlimit(RLIMIT_RTPRIO, &limit) == 0) why += "; real-time limit " + std::to_string(limit.rlim_cur);
    }
    return why;
}

std::string lockMemory() {
    rlimit limit{};
    if (::geteuid() != 0 && (::getrlimit(RLIMIT_MEMLOCK, &limit) != 0 || limit.rlim_cur != RLIM_INFINITY))
        return "the memory lock limit is not unlimited";
    if (::mlockall(MCL_CURRENT | MCL_FUTURE) == 0) return {};
    return std::strerror(errno);
}

void tellRealtime(const std::string& what, int priority, const std::string& refusal,
                  const std::optional<std::string>& memoryRefusal) {
    std::string text = what;
    if (refusal.empty()) text += " at real-time priority " + std::to_string(priority);
    else text += " at normal priority (real-time refused: " + refusal + ")";
    if (memoryRefusal)
        text += memoryRefusal->empty() ? ", memory locked" : ", memory not locked (" + *memoryRefusal + ")";
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
}

} // namespace brv
