#include "app/config_lock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brv {

TConfigLock::TConfigLock(const QString& folder) : folder_(folder) {
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(kFileName)));
    // Never through a link, never waiting on a FIFO; read-only suffices for
    // flock when the folder takes no new file but the lock file is there.
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | flags, 0644);
    if (fd < 0) fd = ::open(path.constData(), O_RDONLY | flags);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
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
