// What a kill during a save leaves in the configuration folder is removed
// at the next start, and nothing else.
#include "app/stale_temp_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ctime>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace brv {
namespace {

TEST(StaleTempFiles, OnlyOldTemporariesOfASaveGo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::time_t startedAt = std::time(nullptr);
    enum Kind { File, Folder, Link };
    struct Case {
        const char* name;
        Kind kind;
        bool old; // changed before the program took the folder
        bool removed;
    };
    const Case cases[] = {
        {".BRV7340r.ini.Ab12Cd", File, true, true},
        {".input.ini.xY9zQ0", File, true, true},
        {".show.seq.000000", File, true, true},
        {".BRV7340r.ini.Ab12Cd2", File, true, false}, // seven after the dot
        {".BRV7340r.ini.Ab-2Cd", File, true, false},
        {"BRV7340r.ini.Ab12Cd", File, true, false}, // not hidden
        {"..Ab12Cd", File, true, false},
        {".input.ini.nowXYZ", File, false, false}, // a save of this run
        {".dir.ini.Ab12Cd", Folder, true, false},
        {".link.ini.Ab12Cd", Link, true, false},
        {"BRV7340r.ini", File, true, false},
        {".hidden", File, true, false},
    };
    const std::time_t before = startedAt - 60;
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.name);
        const QByteArray native = QFile::encodeName(path);
        if (c.kind == File) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        } else if (c.kind == Folder) {
            ASSERT_TRUE(QDir(dir.path()).mkdir(c.name));
        } else {
            ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath("BRV7340r.ini")).constData(), native.constData()), 0);
        }
        if (c.old && c.kind != Link) {
            const utimbuf times{before, before};
            ASSERT_EQ(::utime(native.constData(), &times), 0);
        }
    }
    QStringList expected;
    for (const Case& c : cases)
        if (c.removed) expected << c.name;
    QStringList removed = removeStaleTempFiles(dir.path(), startedAt);
    removed.sort();
    expected.sort();
    EXPECT_EQ(removed, expected);
    for (const Case& c : cases) {
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(dir.filePath(c.name)).constData(), &st) == 0, !c.removed) << c.name;
    }
}

} // namespace
} // namespace brv
