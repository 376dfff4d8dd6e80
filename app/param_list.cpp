#include "app/param_list.h"

#include "model/line_file.h"

#include <QFile>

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
        saveFileAtomically(path.toStdString(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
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
        return {TParamFileRead::MovedAside, cannot + QStringLiteral(" It was moved to ") + aside +
                                                QStringLiteral("; the defaults are used.")};
    } catch (const EFileError& e) {
        return {TParamFileRead::KeptUnreadable,
                cannot + QStringLiteral(" It could not be moved aside (") + reasonOf(e) +
                    QStringLiteral("): the defaults are used and the file is left as it is.")};
    }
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
    if (i >= 0)
        lines_[i] = key + u'=' + value;
    else
        lines_ << key + u'=' + value;
}

} // namespace brv
