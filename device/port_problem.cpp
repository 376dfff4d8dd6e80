#include "device/port_problem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace brv {

namespace {

// "in use by NAME (PID n)", or by another program when nothing is known.
std::string holderText(pid_t pid) {
    if (pid <= 0) return "in use by another program";
    const std::string name = processName(pid);
    return "in use by " + (name.empty() ? std::string("another program") : name) + " (PID " + std::to_string(pid) + ")";
}

} // namespace

PortProblem deviceProblem(int err, const std::string& path) {
    switch (err) {
    case EACCES:
    case EPERM: return {"no permission", "permission denied: add the user to the dialout group"};
    case EBUSY:
    case EWOULDBLOCK: return {"in use", holderText(flockHolder(path))};
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case EIO: return {"no device", "no such device" + (path.empty() ? std::string() : ": " + path)};
    default: return {"cannot open", std::strerror(err)};
    }
}

PortProblem heldBy(pid_t pid) { return {"in use", holderText(pid)}; }

PortProblem networkProblem(int err, const std::string& where) {
    switch (err) {
    case 0: return {"closed", "network: connection closed by " + where};
    case ECONNREFUSED: return {"refused", "network: refused by " + where};
    case ETIMEDOUT: return {"timed out", "network: timed out reaching " + where};
    case EHOSTUNREACH:
    case ENETUNREACH: return {"unreachable", "network: no route to " + where};
    default: return {"network error", "network: " + std::string(std::strerror(err)) + " (" + where + ")"};
    }
}

PortProblem lookupProblem(const std::string& host, const std::string& why) {
    return {"unknown host", "network: cannot resolve " + host + ": " + why};
}

std::string problemLine(int unit, const std::string& portName, const PortProblem& problem) {
    return "unit " + std::to_string(unit) + " (" + portName +
           "): " + (problem.empty() ? std::string("the port works again") : problem.detail);
}

std::string processName(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name.substr(0, 64);
}

pid_t flockHolder(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return 0;
    // Lines such as "1: FLOCK  ADVISORY  WRITE 2413 00:19:3 0 EOF"; waiters
    // ("1: -> FLOCK ...") hold nothing.
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream in(line);
        std::string number, kind, mode, access, file;
        long pid = 0;
        if (!(in >> number >> kind >> mode >> access >> pid >> file) || kind != "FLOCK") continue;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(file.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) continue;
        if (major == ::major(st.st_dev) && minor == ::minor(st.st_dev) && inode == st.st_ino)
            return static_cast<pid_t>(pid);
    }
    return 0;
}

} // namespace brv
