#include "app/param_list.h"

#include "model/line_file.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

#include <cerrno>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace brv {

namespace {

// "cannot open PATH\rreason" as "reason".
QString reasonOf(const EFileError& e) {
    const QString text = QString::fromLocal8Bit(e.what());
    const qsizetype cr = text.indexOf(u'\r');
    return cr < 0 ? text : text.mid(cr + 1);
}

} // namespace

bool TParamList::loadFromFile(const QString& path, QString* why) {
    lines_.clear();
    std::optional<std::string> bytes;
    try {
        bytes = loadFileBytes(path.toStdString(), kMaxFileBytes);
    } catch (const EFileError& e) {
        if (why) *why = reasonOf(e);
        return false;
    }
    if (!bytes) {
        if (why) *why = QStringLiteral("larger than %1 bytes").arg(kMaxFileBytes);
        return false;
    }
    const QList<QByteArray> raw = QByteArray::fromStdString(*bytes).split('\n');
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QByteArray line = raw[i];
        if (line.endsWith('\r')) line.chop(1);
        // The line end of the last line leaves one empty piece behind.
        if (i == raw.size() - 1 && line.isEmpty()) break;
        lines_ << QString::fromLatin1(line);
    }
    return true;
}

bool TParamList::saveToFile(const QString& path, QString* why) const {
    QByteArray bytes;
    for (const QString& line : lines_) {
        bytes += line.toLatin1();
        bytes += "\r\n";
    }
    try {
        saveFileAtomically(path.toStdString(),
                           std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const EFileError& e) {
        if (why) *why = reasonOf(e);
        return false;
    }
    return true;
}

TParamFileRead readParamFile(TParamList& list, const QString& path) {
    QString why;
    if (list.loadFromFile(path, &why)) return {TParamFileRead::Loaded, {}};
    struct stat entry {};
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0 && errno == ENOENT)
        return {TParamFileRead::Missing, {}};
    const QString cannot = QStringLiteral("Cannot read ") + path + QStringLiteral(" (") + why + QStringLiteral(").");
    try {
        const QString aside = QString::fromStdString(moveAside(path.toStdString()));
        return {TParamFileRead::MovedAside,
                cannot + QStringLiteral(" It was moved to ") + aside + QStringLiteral("; the defaults are used.")};
    } catch (const EFileError& e) {
        return {TParamFileRead::KeptUnreadable,
                cannot + QStringLiteral(" It could not be moved aside (") + reasonOf(e) +
                    QStringLiteral("): the defaults are used and the file is left as it is.")};
    }
}

QString TParamList::encodePath(const QString& path) {
    QString stored;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        if (c == u'%') {
            stored += QStringLiteral("%25");
        } else if (c.unicode() <= 0xFF) {
            stored += c;
        } else {
            // A whole code point: a surrogate pair goes as one.
            const qsizetype length = c.isHighSurrogate() && i + 1 < path.size() && path[i + 1].isLowSurrogate() ? 2 : 1;
            stored += QString::fromLatin1(path.mid(i, length).toUtf8().toPercentEncoding());
            i += length - 1;
        }
    }
    return stored;
}

QString TParamList::decodePath(const QString& stored) {
    // The byte of "%XX" at i, or -1.
    const auto byteAt = [&](qsizetype i) {
        if (i + 3 > stored.size()) return -1;
        const auto digit = [](QChar c) {
            return c >= u'0' && c <= u'9'   ? c.unicode() - u'0'
                   : c >= u'A' && c <= u'F' ? c.unicode() - u'A' + 10
                   : c >= u'a' && c <= u'f' ? c.unicode() - u'a' + 10
                                            : -1;
        };
        const int high = digit(stored[i + 1]), low = digit(stored[i + 2]);
        return high < 0 || low < 0 ? -1 : high * 16 + low;
    };
    QString path;
    for (qsizetype i = 0; i < stored.size();) {
        if (stored[i] != u'%') {
            path += stored[i++];
            continue;
        }
        if (byteAt(i) == 0x25) {
            path += u'%';
            i += 3;
            continue;
        }
        // A run of encoded bytes of characters beyond Latin-1; anything else
        // stands as written.
        QByteArray bytes;
        qsizetype end = i;
        for (int v; end < stored.size() && stored[end] == u'%' && (v = byteAt(end)) >= 0x80; end += 3)
            bytes += static_cast<char>(v);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8(bytes);
        const bool beyondLatin1 =
            std::all_of(decoded.begin(), decoded.end(), [](QChar c) { return c.unicode() > 0xFF; });
        if (bytes.isEmpty() || utf8.hasError() || !beyondLatin1) {
            path += stored[i++];
            continue;
        }
        path += decoded;
        i = end;
    }
    return path;
}

int TParamList::indexOfKey(const QString& key) const {
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const QString& line = lines_[i];
        if (line.size() > key.size() && line[key.size()] == u'=' &&
            QStringView(line).left(key.size()).compare(key, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

QString TParamList::value(const QString& key) const {
    int i = indexOfKey(key);
    return i < 0 ? QString() : lines_[i].mid(key.size() + 1);
}

void TParamList::setValue(const QString& key, const QString& value) {
    if (value.isEmpty()) {
        for (int i; (i = indexOfKey(key)) >= 0;) lines_.removeAt(i);
        return;
    }
    int i = indexOfKey(key);
    if (i >= 0) lines_[i] = key + u'=' + value;
    else lines_ << key + u'=' + value;
}

} // namespace brv
