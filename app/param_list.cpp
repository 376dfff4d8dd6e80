#include "app/param_list.h"

#include <QFile>
#include <QSaveFile>

namespace brv {


bool TParamList::loadFromFile(const QString& path) {
    lines_.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    if (file.size() > kMaxFileBytes) return false;
    QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes) return false;
    const QList<QByteArray> raw = bytes.split('\n');
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QByteArray line = raw[i];
        if (line.endsWith('\r')) line.chop(1);
        // The line end of the last line leaves one empty piece behind.
        if (i == raw.size() - 1 && line.isEmpty()) break;
        lines_ << QString::fromLatin1(line);
    }
    return true;
}

bool TParamList::saveToFile(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QByteArray bytes;
    for (const QString& line : lines_) {
        bytes += line.toLatin1();
        bytes += "\r\n";
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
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
