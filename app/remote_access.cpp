#include "app/remote_access.h"

#include "app/param_list.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>

namespace brv {

const QString RemoteAccess::kTokenFileName = QStringLiteral("remote-token");
const QString RemoteAccess::kSettingsFileName = QStringLiteral("remote.ini");

namespace {

constexpr int kTokenBytes = 24;

bool isToken(const QByteArray& text) {
    if (text.size() != 2 * kTokenBytes) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Compares without stopping at the first difference, so that the time taken
// tells nothing about the token.
bool sameText(const QString& a, const QString& b) {
    const QByteArray x = a.toLatin1(), y = b.toLatin1();
    if (x.size() != y.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < x.size(); ++i) diff |= static_cast<unsigned char>(x[i] ^ y[i]);
    return diff == 0;
}

// A new file of mode 0600 from the first byte on, then renamed over the
// old one: the token is never readable by others, not even for a moment.
bool writePrivateFile(const QString& path, const QByteArray& bytes) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".new";
    ::unlink(temporary.constData());
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size() &&
                         ::fsync(fd) == 0;
    ::close(fd);
    if (written && ::rename(temporary.constData(), target.constData()) == 0) return true;
    ::unlink(temporary.constData());
    return false;
}

} // namespace

bool isLoopback(const QHostAddress& address) {
    if (address.isLoopback()) return true;
    bool mapped = false;
    const QHostAddress v4(address.toIPv4Address(&mapped));
    return mapped && v4.isLoopback();
}

RemoteAccess::RemoteAccess(const QString& configFolder, bool wide, bool trustLoopback)
    : folder_(configFolder), wide_(wide), trustLoopback_(trustLoopback) {
    TParamList settings;
    settings.loadFromFile(QDir(folder_).filePath(kSettingsFileName));
    for (const QString& text : settings.value(QStringLiteral("OSC_ALLOW")).split(u',', Qt::SkipEmptyParts)) {
        const QHostAddress address(text.trimmed());
        if (!address.isNull()) oscSenders_.push_back(address);
    }
}

const QString& RemoteAccess::token() {
    if (!token_.isEmpty() || !error_.isEmpty()) return token_;
    const QString path = QDir(folder_).filePath(kTokenFileName);
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        const QByteArray text = existing.read(4 * kTokenBytes).trimmed();
        if (isToken(text)) {
            // Readable by the owner only, even if someone widened it.
            existing.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            token_ = QString::fromLatin1(text);
            return token_;
        }
    }
    QByteArray bytes(kTokenBytes, '\0');
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    const QByteArray text = bytes.toHex();
    if (writePrivateFile(path, text + '\n'))
        token_ = QString::fromLatin1(text);
    else
        error_ = QStringLiteral("Cannot write %1").arg(path);
    return token_;
}

bool RemoteAccess::httpAllowed(const QHostAddress& peer, const QString& presentedToken) {
    if (trustLoopback_ && isLoopback(peer)) return true;
    if (!wide_) return false;
    const QString& expected = token();
    return !expected.isEmpty() && sameText(expected, presentedToken);
}

bool RemoteAccess::oscAllowed(const QHostAddress& sender) const {
    if (trustLoopback_ && isLoopback(sender)) return true;
    if (!wide_) return false;
    for (const QHostAddress& allowed : oscSenders_)
        if (allowed.isEqual(sender, QHostAddress::TolerantConversion)) return true;
    return false;
}

} // namespace brv
