/*
 * Recognises leftover save files by name first, then deletes those whose file status qualifies
 * too. removeStaleTempFiles lists the folder, hidden entries included because these names start
 * with a dot, and puts each one through isSaveTempName before it asks the file system about it.
 * Subfolders are not entered.
 */
#include "app/stale_temp_files.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace brv {

namespace {

constexpr int kRandomPart = 6;

bool isLetterOrDigit(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

} // namespace

bool isSaveTempName(const QString& name) {
    // "." + the saved file's name + "." + the random part.
    if (!name.startsWith(u'.') || name.size() < 1 + 1 + 1 + kRandomPart) return false;
    if (name[name.size() - kRandomPart - 1] != u'.') return false;
    for (qsizetype i = name.size() - kRandomPart; i < name.size(); ++i)
        if (!isLetterOrDigit(name[i])) return false;
    // Leaves out the first dot, the last dot and the random part: ".window.ini.a1B2c3" has 18
    // characters and yields the 10 of "window.ini".
    const QStringView saved = QStringView(name).mid(1, name.size() - kRandomPart - 2);
    return !saved.isEmpty() && saved != u"." && !saved.contains(u'/');
}

QStringList removeStaleTempFiles(const QString& folder, std::time_t notAfter) {
    QStringList removed;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!isSaveTempName(name)) continue;
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
        struct stat st {};
        // lstat: a link is no file of ours, whatever it points to.
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_mtime >= notAfter) continue;
        // A file that cannot be deleted is passed over and stays out of the result.
        if (::unlink(path.constData()) == 0) removed << name;
    }
    return removed;
}

} // namespace brv
