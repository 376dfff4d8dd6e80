// Parameter files that are there but cannot be read: the window moves each
// aside under a dated name, tells the operator once, runs on the defaults
// and writes a regular file in its place.
#include "tests/gui_support/shell_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace brv {
namespace {

using test::ScriptedDialogs;
using test::ShellTest;

struct Hostile {
    const char* what;
    bool (*make)(const QString& path);
    const char* reason; // in the message
};

const Hostile kHostile[] = {
    {"a folder", [](const QString& p) { return QDir().mkdir(p); }, "Is a directory"},
    {"a FIFO", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0644) == 0; },
     "not a regular file"},
    {"a dangling link", [](const QString& p) { return QFile::link(p + ".nowhere", p); }, "No such file or directory"},
    {"an oversized file",
     [](const QString& p) {
         QFile f(p);
         return f.open(QIODevice::WriteOnly) && f.write(QByteArray(TParamList::kMaxFileBytes + 1, 'x')) > 0;
     },
     "larger than"},
};

TEST_F(ShellTest, AnUnreadableParameterFileIsMovedAsideAndTheOperatorToldOnce) {
    for (const char* name : {"BRV7340r.ini", "input.ini"}) {
        for (const Hostile& h : kHostile) {
            SCOPED_TRACE(std::string(name) + " as " + h.what);
            QTemporaryDir dir;
            const QString file = dir.filePath(name);
            ASSERT_TRUE(h.make(file));
            dialogs.messages.clear();
            {
                Tmainfich w(loop, dialogs, dir.path(), ports.access());
                ASSERT_EQ(dialogs.messages.size(), 1u);
                const auto& m = dialogs.messages.front();
                EXPECT_EQ(m.kind, ScriptedDialogs::Kind::Warning);
                EXPECT_TRUE(m.text.startsWith("Cannot read " + file + " (")) << m.text.toStdString();
                EXPECT_TRUE(m.text.contains(h.reason)) << m.text.toStdString();
                EXPECT_TRUE(m.text.contains("moved to " + file + ".20")) << m.text.toStdString();
                EXPECT_EQ(w.unitCount(), 16);
                EXPECT_EQ(w.inputLabels()[0], "Black");
                w.close();
            }
            EXPECT_EQ(dialogs.messages.size(), 1u) << "told once, and the close wrote both files";
            EXPECT_EQ(QDir(dir.path()).entryList({QString(name) + ".20*"}, QDir::AllEntries | QDir::System).size(), 1);
            EXPECT_TRUE(QFileInfo(file).isFile() && !QFileInfo(file).isSymLink());
        }
    }
}

} // namespace
} // namespace brv
