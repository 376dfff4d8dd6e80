#pragma once

#include <string>
#include <sys/types.h>

namespace brv {

// The lock files by which serial programs tell each other that a device is
// in use: "LCK.." and the device's name (after /dev/, with '/' as '_') in the
// system's lock folder, holding the owner's process number as ten
// characters and a line end (the older binary form of four bytes is read
// too). A file whose process is gone is stale and counts for nothing.
class UucpLock {
public:
    static constexpr const char* kSystemFolder = "/run/lock";

    // The lock file of a device; links are followed to the device node.
    static std::string fileFor(const std::string& folder, const std::string& devicePath);
    // The live process named in a lock file; 0 when there is none, the file
    // cannot be read or its process is gone.
    static pid_t holder(const std::string& lockFile);

    enum class Outcome { Taken, Held, NoFolder };
    UucpLock() = default;
    // Takes the lock for this process; a stale file is replaced. Held when a
    // live process holds it (holder() tells which); NoFolder when the folder
    // cannot be written, which leaves nothing to take.
    Outcome take(const std::string& lockFile);
    // Removes the file if this process still holds it.
    void release();
    ~UucpLock() { release(); }
    UucpLock(const UucpLock&) = delete;
    UucpLock& operator=(const UucpLock&) = delete;

private:
    std::string file_; // the file taken, "" when none
};

} // namespace brv
