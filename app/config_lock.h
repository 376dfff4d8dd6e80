#pragma once

#include <QString>

namespace brv {

// One running program per configuration folder: an exclusive flock on the
// folder itself, opened read-only, held while this object lives. It needs
// no file in the folder, so a read-only folder is locked as well as any
// other. The system drops the lock when the process ends in any way,
// kill -9 included, so a crashed program never locks the folder out.
class TConfigLock {
public:
    explicit TConfigLock(const QString& folder);
    ~TConfigLock();
    TConfigLock(const TConfigLock&) = delete;
    TConfigLock& operator=(const TConfigLock&) = delete;

    // Another running program holds the folder.
    bool inUse() const { return inUse_; }
    // The lock is held (false also when the folder cannot be opened).
    bool held() const { return fd_ >= 0; }
    // What the operator is told when the folder is in use.
    QString inUseMessage() const;

private:
    QString folder_;
    int fd_ = -1;
    bool inUse_ = false;
};

} // namespace brv
