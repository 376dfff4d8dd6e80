#include "app/config_lock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace brv {

TConfigLock::TConfigLock(const QString& folder) : folder_(folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        inUse_ = errno == EWOULDBLOCK;
        ::close(fd);
        return;
    }
    fd_ = fd;
}

TConfigLock::~TConfigLock() {
    if (fd_ >= 0) ::close(fd_);
}

QString TConfigLock::inUseMessage() const {
    return QStringLiteral("The configuration folder %1 is in use by another running Brelvana.").arg(folder_);
}

} // namespace brv
