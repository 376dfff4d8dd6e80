#pragma once

#include <string>
#include <sys/types.h>

namespace brv {

// Why a port does not carry its line, told to the operator: a few words for
// the configuration row and a sentence with the remedy for its tool tip,
// the standard error and the ledger. Empty while the port works.
struct PortProblem {
    std::string brief;
    std::string detail;

    bool empty() const { return brief.empty(); }
    bool operator==(const PortProblem&) const = default;
};

// A local device that did not open, from the errno of the failing call. A
// busy device names the process holding it when the system tells.
PortProblem deviceProblem(int err, const std::string& path);

// A device held by a live process through its lock file.
PortProblem heldBy(pid_t pid);

// A network server that could not be reached or dropped the connection:
// err is the errno of the socket call (0 for "closed by the server").
PortProblem networkProblem(int err, const std::string& where);

// A host name that could not be resolved; why is the resolver's text.
PortProblem lookupProblem(const std::string& host, const std::string& why);

// The line that tells a change of a unit's port problem, for the standard
// error and the ledger: "unit 1 (COM5): permission denied: ...", or that
// the port opened again once the problem is gone.
std::string problemLine(int unit, const std::string& portName, const PortProblem& problem);

// The command name of a process ("" when it cannot be read).
std::string processName(pid_t pid);

// The process that holds an exclusive flock on the file at path, or 0.
pid_t flockHolder(const std::string& path);

} // namespace brv
