#include "device/uucp_lock.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace brv {

namespace {

constexpr std::string_view kDevFolder = "/dev/";

// The process number in a lock file's bytes, 0 when they hold none.
pid_t pidIn(const char* bytes, ssize_t n) {
    const auto textual = [](char c) { return c == ' ' || c == '\n' || (c >= '0' && c <= '9'); };
    if (n == static_cast<ssize_t>(sizeof(std::int32_t)) && !std::all_of(bytes, bytes + n, textual)) {
        std::int32_t binary = 0;
        std::memcpy(&binary, bytes, sizeof binary);
        return binary > 0 ? binary : 0;
    }
    long value = 0;
    bool digits = false;
    for (ssize_t i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == ' ' && !digits) continue;
        if (c < '0' || c > '9') break;
        digits = true;
        value = value * 10 + (c - '0');
        if (value > INT_MAX) return 0;
    }
    return static_cast<pid_t>(value);
}

// A process that has ended but was not reaped yet still answers kill(0);
// its state in /proc tells it holds nothing.
bool ended(pid_t pid) {
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char stat[128];
    const ssize_t n = ::read(fd, stat, sizeof stat - 1);
    ::close(fd);
    if (n <= 0) return false;
    stat[n] = '\0';
    // "PID (COMMAND) STATE ...": the command may hold spaces and brackets.
    const char* close = std::strrchr(stat, ')');
    return close && close[1] == ' ' && (close[2] == 'Z' || close[2] == 'X');
}

bool alive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM) && !ended(pid); }

bool holdsOurPid(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    char bytes[32];
    const ssize_t n = ::read(fd, bytes, sizeof bytes);
    ::close(fd);
    return n > 0 && pidIn(bytes, n) == ::getpid();
}

} // namespace

std::string UucpLock::fileFor(const std::string& folder, const std::string& devicePath) {
    char* real = ::realpath(devicePath.c_str(), nullptr);
    std::string device = real ? real : devicePath;
    std::free(real);
    if (device.starts_with(kDevFolder)) device.erase(0, kDevFolder.size());
    else if (const auto slash = device.rfind('/'); slash != std::string::npos) device.erase(0, slash + 1);
    for (char& c : device)
        if (c == '/') c = '_';
    return folder + "/LCK.." + device;
}

pid_t UucpLock::holder(const std::string& lockFile) {
    const int fd = ::open(lockFile.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return 0;
    char bytes[32];
    const ssize_t n = ::read(fd, bytes, sizeof bytes);
    ::close(fd);
    const pid_t pid = n > 0 ? pidIn(bytes, n) : 0;
    return alive(pid) ? pid : 0;
}

UucpLock::Outcome UucpLock::take(const std::string& lockFile) {
    release();
    // Written whole under a private name, then linked to the lock's name:
    // the lock appears complete or not at all.
    const std::string folder = lockFile.substr(0, lockFile.rfind('/') + 1);
    const std::string temporary = folder + "LTMP." + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return Outcome::NoFolder;
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
    const bool written = ::write(fd, text, static_cast<std::size_t>(length)) == length;
    ::close(fd);
    Outcome outcome = Outcome::NoFolder;
    for (int attempt = 0; written && attempt < 2; ++attempt) {
        const bool linked = ::link(temporary.c_str(), lockFile.c_str()) == 0;
        const int err = errno;
        if (linked || holdsOurPid(lockFile)) {
            file_ = lockFile;
            outcome = Outcome::Taken;
            break;
        }
        if (err != EEXIST) break;
        if (holder(lockFile) != 0) {
            outcome = Outcome::Held;
            break;
        }
        ::unlink(lockFile.c_str()); // stale: its process is gone
    }
    ::unlink(temporary.c_str());
    return outcome;
}

void UucpLock::release() {
    if (file_.empty()) return;
    if (holdsOurPid(file_)) ::unlink(file_.c_str());
    file_.clear();
}

} // namespace brv
