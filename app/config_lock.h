#pragma once

#include <QString>

namespace brv {

// One running program per configuration folder: an exclusive flock on the
// file "brelvana.lock" in the folder, held while this object lives. The
// system drops the lock when the process ends in any way, kill -9
// included, so a crashed program never locks the folder out.
class TConfigLock {
public:
    static constexpr const char* kFileName = "brelvana.lock";

    explicit TConfigLock(const QString& folder);
    ~TConfigLock();
    TConfigLock(const TConfigLock&) = delete;
    TConfigLock& operator=(const TConfigLock&) = delete;

    // Another running program holds the folder.
    bool inUse() const { return inUse_; }
    // The lock is held. A folder where no lock file can be made (read-only)
    // is neither held nor in use: nothing can be written there anyway.
    bool held() const { return fd_ >= 0; }
    // What the operator is told when the folder is in use.
    QString inUseMessage() const;

private:
    QString folder_;
    int fd_ = -1;
    bool inUse_ = false;
};

} // namespace brv
