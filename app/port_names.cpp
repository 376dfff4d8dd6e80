/*
 * Translates between port names, port numbers and the things they lead to. A name is reduced to
 * its number, the number becomes an entry of the ports folder or a device node, and an entry that
 * is a regular file is read for a network address. The resolver keeps no results: the folder and
 * its entries are looked at again on each call, so changes show without a restart.
 */
#include "app/port_names.h"

#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace brv {

namespace {

const QString kLongPrefix = QStringLiteral("\\\\.\\COM");
const QString kShortPrefix = QStringLiteral("COM");

// A non-empty run of decimal digits that fits an int, or -1.
int wholeNumber(QStringView text) {
    // Nine digits give at most 999,999,999, which fits an int, so the sum below cannot overflow.
    if (text.isEmpty() || text.size() > 9) return -1;
    int n = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

bool startsWithNoCase(const QString& name, const QString& prefix) {
    return name.startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace

int upperPortNumber(PlatformFamily family) {
    switch (family) {
    case PlatformFamily::Consumer: return 20;
    case PlatformFamily::Second: return 256;
    case PlatformFamily::Other: return 0;
    }
    return 0;
}

QString enumerationName(int n, PlatformFamily family) {
    if (family == PlatformFamily::Second && n > 9) return kLongPrefix + QString::number(n);
    return kShortPrefix + QString::number(n);
}

bool isValidPortName(const QString& name, PlatformFamily family) {
    // The long form starts at 10, so "\\.\COM9" is refused while "COM9" passes; "COM12" is
    // accepted too.
    if (family == PlatformFamily::Second && startsWithNoCase(name, kLongPrefix))
        return wholeNumber(QStringView(name).mid(kLongPrefix.size())) >= 10;
    if (startsWithNoCase(name, kShortPrefix)) return wholeNumber(QStringView(name).mid(kShortPrefix.size())) >= 1;
    return false;
}

int portNumberOf(const QString& name) {
    if (startsWithNoCase(name, kLongPrefix)) return wholeNumber(QStringView(name).mid(kLongPrefix.size()));
    if (startsWithNoCase(name, kShortPrefix)) return wholeNumber(QStringView(name).mid(kShortPrefix.size()));
    return -1;
}

int enumerationStart(const QString& firstPort) {
    if (startsWithNoCase(firstPort, kLongPrefix))
        return std::max(wholeNumber(QStringView(firstPort).mid(kLongPrefix.size())), 0);
    // The first three characters are dropped without being compared. "COM5" gives 5; "COM" leaves
    // no digits, and the -1 becomes 0.
    return std::max(wholeNumber(QStringView(firstPort).mid(3)), 0);
}

QString displayPortName(const QString& name) {
    if (name.startsWith(QStringLiteral("\\\\.\\"))) return name.mid(4);
    return name;
}

QStringList enumeratePorts(const QString& firstPort, PlatformFamily family,
                           const std::function<bool(const QString& name)>& present) {
    QStringList found;
    const int upper = upperPortNumber(family);
    // The upper number is included. From "COM250" on the second family, 250 to 256 are tried; a
    // start above the limit gives an empty list.
    for (int n = enumerationStart(firstPort); n <= upper; ++n) {
        QString name = enumerationName(n, family);
        if (present(name)) found << name;
    }
    return found;
}

bool TPortResolver::mapped() const {
    std::error_code ec;
    // With the error code, a folder that cannot be examined counts as absent instead of throwing.
    return !portsFolder_.empty() && std::filesystem::is_directory(portsFolder_, ec);
}

bool TPortResolver::exists(const std::string& name) const {
    const PortTarget target = targetFor(name);
    struct stat node {};
    // A network entry counts without the server being contacted. For a path, stat follows links,
    // so a link to an unplugged adapter does not exist here.
    return target.net || (!target.path.empty() && ::stat(target.path.c_str(), &node) == 0);
}

bool TPortResolver::listed(const std::string& name) const {
    if (!mapped()) return exists(name);
    const std::string entry = pathFor(name);
    struct stat link {};
    // lstat looks at the entry itself, so a dangling link still counts as listed.
    return !entry.empty() && ::lstat(entry.c_str(), &link) == 0;
}

std::string TPortResolver::pathFor(const std::string& name) const {
    const int n = portNumberOf(QString::fromLatin1(name));
    if (n < 0) return {};
    // "COM5" leads to com5 in the folder, or to /dev/ttyS4 without one. Number 0 is usable only
    // with the folder, as /dev/ttyS numbering begins one lower.
    if (mapped()) return portsFolder_ + "/com" + std::to_string(n);
    if (n < 1) return {};
    return "/dev/ttyS" + std::to_string(n - 1);
}

} // namespace brv

namespace brv {

namespace {

// The first bytes of a regular file; nothing for anything else. Opened
// without blocking and checked after opening, so a FIFO never holds us.
std::optional<std::string> mapFileText(const std::string& path) {
    // The entry may be a terminal device, which O_NOCTTY keeps from becoming the controlling
    // terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        std::string buf(TPortResolver::kMaxMapLine, '\0');
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n >= 0) text = buf.substr(0, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

} // namespace

PortTarget TPortResolver::targetFor(const std::string& name) const {
    PortTarget target{pathFor(name), std::nullopt};
    if (target.path.empty()) return target;
    if (const auto text = mapFileText(target.path)) {
        // Without a newline, find gives npos and the whole text is taken as the line.
        const std::string_view first = std::string_view(*text).substr(0, text->find('\n'));
        target.net = parseNetAddress(first);
    }
    return target;
}

} // namespace brv
