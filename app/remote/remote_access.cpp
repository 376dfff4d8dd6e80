#include "app/remote/remote_access.h"

#include "app/param_list.h"
#include "app/remote/self_signed_certificate.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brv {

const QString RemoteAccess::kTokenFileName = QStringLiteral("remote-token");
const QString RemoteAccess::kSettingsFileName = QStringLiteral("remote.ini");
const QString RemoteAccess::kTlsFileName = QStringLiteral("remote-tls.pem");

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

// A private file of the configuration folder, read through a file opened
// without following a link, that must be a regular file of this user's; it
// is made private through the open file. Missing says there is none;
// anything else that keeps it from being read is an error, and the file is
// left as it is for the operator to look at.
enum class PrivateRead { Read, Missing, Refused };
PrivateRead readPrivateFile(const QString& path, qsizetype maxBytes, QByteArray& out, QString& error) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return PrivateRead::Missing;
        error = QStringLiteral("Cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return PrivateRead::Refused;
    }
    struct stat info {};
    out = QByteArray(maxBytes, '\0');
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = QStringLiteral("%1 is not a regular file").arg(path);
    } else if (info.st_uid != ::geteuid()) {
        error = QStringLiteral("%1 belongs to another user").arg(path);
    } else {
        if (info.st_mode & 077) ::fchmod(fd, 0600); // readable by the owner only, even if someone widened it
        const ssize_t n = ::read(fd, out.data(), static_cast<size_t>(out.size()));
        out.resize(n > 0 ? n : 0);
    }
    ::close(fd);
    return error.isEmpty() ? PrivateRead::Read : PrivateRead::Refused;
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
    for (const QString& name : settings.value(QStringLiteral("HTTP_HOSTS")).split(u',', Qt::SkipEmptyParts))
        httpHosts_.push_back(name.trimmed().toLower().toStdString());
    oscToken_ = settings.value(QStringLiteral("OSC_TOKEN")).trimmed().toStdString();
    struct stat info {};
    if (::stat(QFile::encodeName(folder_).constData(), &info) == 0 && (info.st_mode & (S_IWGRP | S_IWOTH)))
        warnings_ << QStringLiteral(
                         "The configuration folder %1 can be written by other users: they could replace "
                         "the remote token and the settings. Make it writable by you only (chmod 700).")
                         .arg(folder_);
}

QStringList RemoteAccess::takeWarnings() {
    QStringList out;
    out.swap(warnings_);
    return out;
}

// The stored token; replace says that there is none to keep (missing, or
// not a token): one is to be made.
QString RemoteAccess::readToken(const QString& path, bool& replace) {
    QByteArray text;
    const PrivateRead read = readPrivateFile(path, 4 * kTokenBytes, text, error_);
    replace = read == PrivateRead::Missing;
    if (read != PrivateRead::Read) return {};
    text = text.trimmed();
    if (isToken(text)) return QString::fromLatin1(text);
    replace = true;
    warnings_ << QStringLiteral(
                     "%1 held no valid token: a new token was made. Tablets and programs on other "
                     "machines need the new address (Show > Remote access).")
                     .arg(path);
    return {};
}

const QString& RemoteAccess::token() {
    if (!token_.isEmpty() || !error_.isEmpty()) return token_;
    const QString path = QDir(folder_).filePath(kTokenFileName);
    bool replace = false;
    token_ = readToken(path, replace);
    if (!replace) return token_;
    QByteArray bytes(kTokenBytes, '\0');
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    const QByteArray text = bytes.toHex();
    if (writePrivateFile(path, text + '\n')) token_ = QString::fromLatin1(text);
    else error_ = QStringLiteral("Cannot write %1").arg(path);
    return token_;
}

QString TlsIdentity::fingerprint() const {
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

namespace {

// A certificate and its key from one PEM text; nothing when either is
// missing.
std::optional<TlsIdentity> identityOf(const QByteArray& pem) {
    TlsIdentity identity{QSslCertificate::fromData(pem, QSsl::Pem).value(0),
                         QSslKey(pem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey)};
    if (identity.certificate.isNull() || identity.key.isNull()) return std::nullopt;
    return identity;
}

} // namespace

const std::optional<TlsIdentity>& RemoteAccess::tls() {
    if (tlsRead_ || !wide_) return tls_;
    tlsRead_ = true;
    const QString path = QDir(folder_).filePath(kTlsFileName);
    QByteArray pem;
    const PrivateRead read = readPrivateFile(path, 16 * 1024, pem, tlsError_);
    if (read == PrivateRead::Refused) return tls_;
    if (read == PrivateRead::Read && (tls_ = identityOf(pem))) return tls_;
    if (read == PrivateRead::Read)
        warnings_ << QStringLiteral(
                         "%1 held no valid certificate and key: new ones were made. Tablets and programs "
                         "on other machines see a new fingerprint (Show > Remote access).")
                         .arg(path);
    pem = makeSelfSignedPem();
    if (!(tls_ = identityOf(pem)) || !writePrivateFile(path, pem)) {
        tls_.reset();
        tlsError_ = QStringLiteral("Cannot make %1").arg(path);
    }
    return tls_;
}

bool RemoteAccess::tokenMatches(const QString& presentedToken) {
    if (!wide_) return false;
    const QString& expected = token();
    return !expected.isEmpty() && sameText(expected, presentedToken);
}

std::string RemoteAccess::oscTokenFor(const QHostAddress& sender) const {
    return trusted(sender) ? std::string() : oscToken_;
}

bool RemoteAccess::oscAllowed(const QHostAddress& sender) const {
    if (trusted(sender)) return true;
    if (!wide_) return false;
    for (const QHostAddress& allowed : oscSenders_)
        if (allowed.isEqual(sender, QHostAddress::TolerantConversion)) return true;
    return false;
}

} // namespace brv
